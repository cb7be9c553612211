#pragma once

#include "l10n/translator_set.h"

#include <QObject>
#include <QString>

// The texts of the window in its current language, English or Chinese. One read-only property
// per plain text and one invokable per text with parameters; all of them change together when
// the language changes. The English texts are the sources of tr(); the Chinese ones come from
// the Qt Linguist catalogue quipkeeper_zh.ts. Translators are process-wide, so a process keeps
// one catalogue object.
class AppLocalizations : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
    Q_PROPERTY(QString appTitle READ appTitle NOTIFY languageChanged)
    Q_PROPERTY(QString promptLibraryTitle READ promptLibraryTitle NOTIFY languageChanged)
    Q_PROPERTY(QString settingsTitle READ settingsTitle NOTIFY languageChanged)
    Q_PROPERTY(QString searchHint READ searchHint NOTIFY languageChanged)
    Q_PROPERTY(QString newAction READ newAction NOTIFY languageChanged)
    Q_PROPERTY(QString prevPageLabel READ prevPageLabel NOTIFY languageChanged)
    Q_PROPERTY(QString nextPageLabel READ nextPageLabel NOTIFY languageChanged)
    Q_PROPERTY(QString noPromptsYet READ noPromptsYet NOTIFY languageChanged)
    Q_PROPERTY(QString allLabel READ allLabel NOTIFY languageChanged)
    Q_PROPERTY(QString favoriteLabel READ favoriteLabel NOTIFY languageChanged)
    Q_PROPERTY(QString undoFavoriteLabel READ undoFavoriteLabel NOTIFY languageChanged)
    Q_PROPERTY(QString copyAction READ copyAction NOTIFY languageChanged)
    Q_PROPERTY(QString replaceAndCopyAction READ replaceAndCopyAction NOTIFY languageChanged)
    Q_PROPERTY(QString copiedToClipboard READ copiedToClipboard NOTIFY languageChanged)
    Q_PROPERTY(QString variablesReplacedAndCopied READ variablesReplacedAndCopied NOTIFY languageChanged)
    Q_PROPERTY(QString editAction READ editAction NOTIFY languageChanged)
    Q_PROPERTY(QString duplicateAction READ duplicateAction NOTIFY languageChanged)
    Q_PROPERTY(QString deleteAction READ deleteAction NOTIFY languageChanged)
    Q_PROPERTY(QString moreActionsLabel READ moreActionsLabel NOTIFY languageChanged)
    Q_PROPERTY(QString selectAllAction READ selectAllAction NOTIFY languageChanged)
    Q_PROPERTY(QString deletePromptTitle READ deletePromptTitle NOTIFY languageChanged)
    Q_PROPERTY(QString okAction READ okAction NOTIFY languageChanged)
    Q_PROPERTY(QString fillVariablesTitle READ fillVariablesTitle NOTIFY languageChanged)
    Q_PROPERTY(QString quickPickerTitle READ quickPickerTitle NOTIFY languageChanged)
    Q_PROPERTY(QString noMatchingPrompts READ noMatchingPrompts NOTIFY languageChanged)
    Q_PROPERTY(QString pickerShortcutLabel READ pickerShortcutLabel NOTIFY languageChanged)
    Q_PROPERTY(QString pickerShortcutDesktopNote READ pickerShortcutDesktopNote NOTIFY languageChanged)
    Q_PROPERTY(QString pickerShortcutHeld READ pickerShortcutHeld NOTIFY languageChanged)
    Q_PROPERTY(QString pickerShortcutUnsupported READ pickerShortcutUnsupported NOTIFY languageChanged)
    Q_PROPERTY(QString pickerShortcutRefused READ pickerShortcutRefused NOTIFY languageChanged)
    Q_PROPERTY(QString pickerShortcutFailed READ pickerShortcutFailed NOTIFY languageChanged)
    Q_PROPERTY(QString pressNewShortcut READ pressNewShortcut NOTIFY languageChanged)
    Q_PROPERTY(QString changeAction READ changeAction NOTIFY languageChanged)
    Q_PROPERTY(QString pickerPasteLabel READ pickerPasteLabel NOTIFY languageChanged)
    Q_PROPERTY(QString pickerPasteWithShift READ pickerPasteWithShift NOTIFY languageChanged)
    Q_PROPERTY(QString pickerPasteUnavailableNote READ pickerPasteUnavailableNote NOTIFY languageChanged)
    Q_PROPERTY(QString generateAndCopyAction READ generateAndCopyAction NOTIFY languageChanged)
    Q_PROPERTY(QString newPromptTitle READ newPromptTitle NOTIFY languageChanged)
    Q_PROPERTY(QString editPromptTitle READ editPromptTitle NOTIFY languageChanged)
    Q_PROPERTY(QString titleLabel READ titleLabel NOTIFY languageChanged)
    Q_PROPERTY(QString contentLabel READ contentLabel NOTIFY languageChanged)
    Q_PROPERTY(QString tagsLabel READ tagsLabel NOTIFY languageChanged)
    Q_PROPERTY(QString saveAction READ saveAction NOTIFY languageChanged)
    Q_PROPERTY(QString createAction READ createAction NOTIFY languageChanged)
    Q_PROPERTY(QString cancelAction READ cancelAction NOTIFY languageChanged)
    Q_PROPERTY(QString exportJsonTooltip READ exportJsonTooltip NOTIFY languageChanged)
    Q_PROPERTY(QString importJsonTooltip READ importJsonTooltip NOTIFY languageChanged)
    Q_PROPERTY(QString exportedToClipboard READ exportedToClipboard NOTIFY languageChanged)
    Q_PROPERTY(QString pasteJsonTitle READ pasteJsonTitle NOTIFY languageChanged)
    Q_PROPERTY(QString pasteJsonHint READ pasteJsonHint NOTIFY languageChanged)
    Q_PROPERTY(QString importAction READ importAction NOTIFY languageChanged)
    Q_PROPERTY(QString importSuccess READ importSuccess NOTIFY languageChanged)
    Q_PROPERTY(QString importFailed READ importFailed NOTIFY languageChanged)
    Q_PROPERTY(QString languageLabel READ languageLabel NOTIFY languageChanged)
    Q_PROPERTY(QString followSystemOption READ followSystemOption NOTIFY languageChanged)
    Q_PROPERTY(QString englishOption READ englishOption NOTIFY languageChanged)
    Q_PROPERTY(QString chineseOption READ chineseOption NOTIFY languageChanged)
    Q_PROPERTY(QString feedbackLabel READ feedbackLabel NOTIFY languageChanged)
    Q_PROPERTY(QString libraryFileLabel READ libraryFileLabel NOTIFY languageChanged)
    Q_PROPERTY(QString changeFolderAction READ changeFolderAction NOTIFY languageChanged)
    Q_PROPERTY(QString chooseLibraryFolderTitle READ chooseLibraryFolderTitle NOTIFY languageChanged)
    Q_PROPERTY(QString contactInfoAction READ contactInfoAction NOTIFY languageChanged)
    Q_PROPERTY(QString versionLabel READ versionLabel NOTIFY languageChanged)
    Q_PROPERTY(QString updateAction READ updateAction NOTIFY languageChanged)
    Q_PROPERTY(QString newVersionTitle READ newVersionTitle NOTIFY languageChanged)
    Q_PROPERTY(QString upgradeNow READ upgradeNow NOTIFY languageChanged)
    Q_PROPERTY(QString upgradeLater READ upgradeLater NOTIFY languageChanged)
    // Accessible names of icon-only controls.
    Q_PROPERTY(QString openNavigationMenu READ openNavigationMenu NOTIFY languageChanged)
    Q_PROPERTY(QString clearSearch READ clearSearch NOTIFY languageChanged)
    // The library's file problems.
    Q_PROPERTY(QString dismissAction READ dismissAction NOTIFY languageChanged)
    Q_PROPERTY(QString librarySaved READ librarySaved NOTIFY languageChanged)

public:
    explicit AppLocalizations(QObject *parent = nullptr);

    // "en" or "zh".
    QString language() const { return m_language; }

    // Switches the catalogue and Qt's own translations to the language of the locale and emits
    // languageChanged; an unsupported locale changes nothing and gives the lookup's error text.
    bool load(const QString &localeName, QString *error = nullptr);

    QString appTitle() const;
    QString promptLibraryTitle() const;
    QString settingsTitle() const;
    QString searchHint() const;
    QString newAction() const;
    QString prevPageLabel() const;
    QString nextPageLabel() const;
    QString noPromptsYet() const;
    QString allLabel() const;
    QString favoriteLabel() const;
    QString undoFavoriteLabel() const;
    QString copyAction() const;
    QString replaceAndCopyAction() const;
    QString copiedToClipboard() const;
    QString variablesReplacedAndCopied() const;
    QString editAction() const;
    QString duplicateAction() const;
    QString deleteAction() const;
    // The tooltip and accessible name of a card's menu button.
    QString moreActionsLabel() const;
    // The context menu of a card's content.
    QString selectAllAction() const;
    QString deletePromptTitle() const;
    QString okAction() const;
    QString fillVariablesTitle() const;
    QString quickPickerTitle() const;
    QString noMatchingPrompts() const;
    QString pickerShortcutLabel() const;
    QString pickerShortcutDesktopNote() const;
    QString pickerShortcutHeld() const;
    QString pickerShortcutUnsupported() const;
    QString pickerShortcutRefused() const;
    QString pickerShortcutFailed() const;
    QString pressNewShortcut() const;
    QString changeAction() const;
    QString pickerPasteLabel() const;
    QString pickerPasteWithShift() const;
    QString pickerPasteUnavailableNote() const;
    QString generateAndCopyAction() const;
    QString newPromptTitle() const;
    QString editPromptTitle() const;
    QString titleLabel() const;
    QString contentLabel() const;
    QString tagsLabel() const;
    QString saveAction() const;
    QString createAction() const;
    QString cancelAction() const;
    QString exportJsonTooltip() const;
    QString importJsonTooltip() const;
    QString exportedToClipboard() const;
    QString pasteJsonTitle() const;
    QString pasteJsonHint() const;
    QString importAction() const;
    QString importSuccess() const;
    QString importFailed() const;
    QString languageLabel() const;
    QString followSystemOption() const;
    QString englishOption() const;
    QString chineseOption() const;
    QString feedbackLabel() const;
    QString libraryFileLabel() const;
    QString changeFolderAction() const;
    QString chooseLibraryFolderTitle() const;
    QString contactInfoAction() const;
    QString versionLabel() const;
    QString updateAction() const;
    QString newVersionTitle() const;
    QString upgradeNow() const;
    QString upgradeLater() const;
    QString openNavigationMenu() const;
    QString clearSearch() const;
    QString dismissAction() const;
    QString librarySaved() const;

    Q_INVOKABLE QString pageInfo(int total, int page, int totalPages) const;
    Q_INVOKABLE QString deletePromptConfirm(const QString &title) const;
    Q_INVOKABLE QString exportFailed(const QString &error) const;
    Q_INVOKABLE QString newVersionMessage(const QString &version) const;
    // A save of the library failed; reason is the system's.
    Q_INVOKABLE QString saveFailed(const QString &reason) const;
    Q_INVOKABLE QString importSaveFailed(const QString &reason) const;
    // The library file could not be read (wholly) at start.
    Q_INVOKABLE QString libraryUnreadable(const QString &error) const;
    Q_INVOKABLE QString unreadableSetAside(const QString &path) const;
    // A change made outside the window (the command line, another machine) was merged in.
    Q_INVOKABLE QString libraryUpdated(int added, int changed, int removed) const;
    // The library moved to the folder the user picked: copied there, or merged with the library
    // there (what that one brought in).
    Q_INVOKABLE QString libraryMovedTo(const QString &path) const;
    Q_INVOKABLE QString libraryMergedInto(const QString &path, int added, int changed,
                                          int conflicts) const;
    // The library could not move there and stays where it was; error is the system's.
    Q_INVOKABLE QString libraryMoveFailed(const QString &path, const QString &error) const;
    Q_INVOKABLE QString libraryInUseElsewhere(const QString &path) const;
    // The title of the other side's version of a prompt both sides changed.
    static QString conflictCopyTitle(const QString &title);

signals:
    void languageChanged();

private:
    QString m_language;
    TranslatorSet m_translators;
};
