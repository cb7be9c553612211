#include "app_localizations.h"

#include "l10n/language.h"

AppLocalizations::AppLocalizations(QObject *parent)
    : QObject(parent), m_language(Language::english)
{
}

bool AppLocalizations::load(const QString &localeName, QString *error)
{
    const Language::Lookup lookup = Language::lookupAppLocalizations(localeName);
    if (!lookup.ok()) {
        if (error)
            *error = lookup.error;
        return false;
    }
    if (lookup.language == m_language)
        return true;
    m_translators.use(lookup.language);
    m_language = lookup.language;
    emit languageChanged();
    return true;
}

// The second argument of tr() names the entry, so that Qt Linguist shows it to the translator.
QString AppLocalizations::appTitle() const { return tr("Quipkeeper", "appTitle"); }
QString AppLocalizations::promptLibraryTitle() const { return tr("Prompt Library", "promptLibraryTitle"); }
QString AppLocalizations::settingsTitle() const { return tr("Settings", "settingsTitle"); }
QString AppLocalizations::searchHint() const { return tr("Search titles, content, tags…", "searchHint"); }
QString AppLocalizations::newAction() const { return tr("New", "newAction"); }
QString AppLocalizations::prevPageLabel() const { return tr("Prev", "prevPageLabel"); }
QString AppLocalizations::nextPageLabel() const { return tr("Next", "nextPageLabel"); }
QString AppLocalizations::noPromptsYet() const { return tr("No prompts yet. Click New to create one.", "noPromptsYet"); }
QString AppLocalizations::allLabel() const { return tr("All", "allLabel"); }
QString AppLocalizations::favoriteLabel() const { return tr("Favorite", "favoriteLabel"); }
QString AppLocalizations::undoFavoriteLabel() const { return tr("Undo favorite", "undoFavoriteLabel"); }
QString AppLocalizations::copyAction() const { return tr("Copy", "copyAction"); }
QString AppLocalizations::replaceAndCopyAction() const { return tr("Replace variables & copy", "replaceAndCopyAction"); }
QString AppLocalizations::copiedToClipboard() const { return tr("Copied to clipboard", "copiedToClipboard"); }
QString AppLocalizations::variablesReplacedAndCopied() const { return tr("Variables replaced and copied", "variablesReplacedAndCopied"); }
QString AppLocalizations::editAction() const { return tr("Edit", "editAction"); }
QString AppLocalizations::duplicateAction() const { return tr("Duplicate as new", "duplicateAction"); }
QString AppLocalizations::deleteAction() const { return tr("Delete", "deleteAction"); }
QString AppLocalizations::moreActionsLabel() const { return tr("More actions", "moreActionsLabel"); }
QString AppLocalizations::selectAllAction() const { return tr("Select all", "selectAllAction"); }
QString AppLocalizations::deletePromptTitle() const { return tr("Delete Prompt", "deletePromptTitle"); }
QString AppLocalizations::okAction() const { return tr("OK", "okAction"); }
QString AppLocalizations::fillVariablesTitle() const { return tr("Fill variables", "fillVariablesTitle"); }
QString AppLocalizations::quickPickerTitle() const { return tr("Quick picker", "quickPickerTitle"); }
QString AppLocalizations::noMatchingPrompts() const { return tr("No matching prompts", "noMatchingPrompts"); }
QString AppLocalizations::pickerShortcutLabel() const { return tr("Quick picker shortcut", "pickerShortcutLabel"); }
QString AppLocalizations::pickerShortcutDesktopNote() const { return tr("Bind the command quipkeeper --picker in your desktop's keyboard shortcut settings", "pickerShortcutDesktopNote"); }
QString AppLocalizations::pickerShortcutHeld() const { return tr("Another program already uses this combination", "pickerShortcutHeld"); }
QString AppLocalizations::pickerShortcutUnsupported() const { return tr("This combination cannot be used", "pickerShortcutUnsupported"); }
QString AppLocalizations::pickerShortcutRefused() const { return tr("The desktop declined the shortcut", "pickerShortcutRefused"); }
QString AppLocalizations::pickerShortcutFailed() const { return tr("The shortcut could not be set", "pickerShortcutFailed"); }
QString AppLocalizations::pressNewShortcut() const { return tr("Press the new combination…", "pressNewShortcut"); }
QString AppLocalizations::changeAction() const { return tr("Change", "changeAction"); }
QString AppLocalizations::pickerPasteLabel() const { return tr("Paste into the previous program after a copy", "pickerPasteLabel"); }
QString AppLocalizations::pickerPasteWithShift() const { return tr("Paste with Ctrl+Shift+V (for terminals)", "pickerPasteWithShift"); }
QString AppLocalizations::pickerPasteUnavailableNote() const { return tr("Under Wayland the quick picker only copies", "pickerPasteUnavailableNote"); }
QString AppLocalizations::generateAndCopyAction() const { return tr("Generate & Copy", "generateAndCopyAction"); }
QString AppLocalizations::newPromptTitle() const { return tr("New Prompt", "newPromptTitle"); }
QString AppLocalizations::editPromptTitle() const { return tr("Edit Prompt", "editPromptTitle"); }
QString AppLocalizations::titleLabel() const { return tr("Title", "titleLabel"); }
QString AppLocalizations::contentLabel() const { return tr("Content (supports variables like {name})", "contentLabel"); }
QString AppLocalizations::tagsLabel() const { return tr("Tags (comma separated)", "tagsLabel"); }
QString AppLocalizations::saveAction() const { return tr("Save", "saveAction"); }
QString AppLocalizations::createAction() const { return tr("Create", "createAction"); }
QString AppLocalizations::cancelAction() const { return tr("Cancel", "cancelAction"); }
QString AppLocalizations::exportJsonTooltip() const { return tr("Export JSON (copy to clipboard and write to file)", "exportJsonTooltip"); }
QString AppLocalizations::importJsonTooltip() const { return tr("Import JSON (paste content)", "importJsonTooltip"); }
QString AppLocalizations::exportedToClipboard() const { return tr("Exported to clipboard", "exportedToClipboard"); }
QString AppLocalizations::pasteJsonTitle() const { return tr("Paste JSON to import", "pasteJsonTitle"); }
QString AppLocalizations::pasteJsonHint() const { return tr("Paste JSON exported by Quipkeeper", "pasteJsonHint"); }
QString AppLocalizations::importAction() const { return tr("Import", "importAction"); }
QString AppLocalizations::importSuccess() const { return tr("Import success", "importSuccess"); }
QString AppLocalizations::importFailed() const { return tr("Import failed: invalid JSON", "importFailed"); }
QString AppLocalizations::languageLabel() const { return tr("Language", "languageLabel"); }
QString AppLocalizations::followSystemOption() const { return tr("Follow system", "followSystemOption"); }
QString AppLocalizations::englishOption() const { return tr("English", "englishOption"); }
QString AppLocalizations::chineseOption() const { return tr("Chinese", "chineseOption"); }
QString AppLocalizations::feedbackLabel() const { return tr("Feedback", "feedbackLabel"); }
QString AppLocalizations::libraryFileLabel() const { return tr("Library file", "libraryFileLabel"); }
QString AppLocalizations::changeFolderAction() const { return tr("Change…", "changeFolderAction"); }
QString AppLocalizations::chooseLibraryFolderTitle() const { return tr("Choose the library's folder", "chooseLibraryFolderTitle"); }
QString AppLocalizations::contactInfoAction() const { return tr("Contact Info", "contactInfoAction"); }
QString AppLocalizations::versionLabel() const { return tr("Version", "versionLabel"); }
QString AppLocalizations::updateAction() const { return tr("Update", "updateAction"); }
QString AppLocalizations::newVersionTitle() const { return tr("New Version Available", "newVersionTitle"); }
QString AppLocalizations::upgradeNow() const { return tr("Upgrade", "upgradeNow"); }
QString AppLocalizations::upgradeLater() const { return tr("Later", "upgradeLater"); }
QString AppLocalizations::openNavigationMenu() const { return tr("Open navigation menu", "openNavigationMenu"); }
QString AppLocalizations::clearSearch() const { return tr("Clear search", "clearSearch"); }

QString AppLocalizations::pageInfo(int total, int page, int totalPages) const
{
    return tr("%1 items, page %2/%3", "pageInfo")
        .arg(QString::number(total), QString::number(page), QString::number(totalPages));
}

QString AppLocalizations::deletePromptConfirm(const QString &title) const
{
    return tr("Delete \"%1\"?", "deletePromptConfirm").arg(title);
}

QString AppLocalizations::exportFailed(const QString &error) const
{
    return tr("Export failed: %1", "exportFailed").arg(error);
}

QString AppLocalizations::newVersionMessage(const QString &version) const
{
    return tr("Version %1 is available. Would you like to upgrade now?", "newVersionMessage").arg(version);
}

QString AppLocalizations::dismissAction() const { return tr("Dismiss", "dismissAction"); }
QString AppLocalizations::librarySaved() const { return tr("The library was saved", "librarySaved"); }

QString AppLocalizations::saveFailed(const QString &reason) const
{
    return tr("The library could not be saved: %1. Your changes are kept in the window, and "
              "saving is tried again.", "saveFailed").arg(reason);
}

QString AppLocalizations::importSaveFailed(const QString &reason) const
{
    return tr("Imported, but the library could not be saved: %1", "importSaveFailed").arg(reason);
}

QString AppLocalizations::libraryUnreadable(const QString &error) const
{
    return tr("The library file could not be read: %1. The file is kept as it is; the first "
              "save sets it aside as a copy.", "libraryUnreadable").arg(error);
}

QString AppLocalizations::unreadableSetAside(const QString &path) const
{
    return tr("The unreadable library file was set aside as %1", "unreadableSetAside").arg(path);
}

QString AppLocalizations::libraryUpdated(int added, int changed, int removed) const
{
    return tr("Library updated: %1 added, %2 changed, %3 removed", "libraryUpdated")
        .arg(added)
        .arg(changed)
        .arg(removed);
}

QString AppLocalizations::libraryMovedTo(const QString &path) const
{
    return tr("The library is now %1", "libraryMovedTo").arg(path);
}

QString AppLocalizations::libraryMergedInto(const QString &path, int added, int changed,
                                            int conflicts) const
{
    return tr("The library is now %1, merged with the one there: %2 added, %3 changed, "
              "%4 conflict copies",
              "libraryMergedInto")
        .arg(path)
        .arg(added)
        .arg(changed)
        .arg(conflicts);
}

QString AppLocalizations::libraryMoveFailed(const QString &path, const QString &error) const
{
    return tr("The library stays where it was: %1 cannot be used (%2)", "libraryMoveFailed")
        .arg(path, error);
}

QString AppLocalizations::libraryInUseElsewhere(const QString &path) const
{
    return tr("The library stays where it was: another Quipkeeper window uses %1",
              "libraryInUseElsewhere")
        .arg(path);
}

QString AppLocalizations::conflictCopyTitle(const QString &title)
{
    return tr("%1 (conflict copy)", "conflictCopyTitle").arg(title);
}
