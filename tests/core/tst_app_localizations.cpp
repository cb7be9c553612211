#include "l10n/app_localizations.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Every entry of the catalogue in both languages, read the way QML reads it: plain entries
// through their property, entries with parameters through their invokable.
class TestAppLocalizations : public QObject
{
    Q_OBJECT

private slots:
    void entries_data();
    void entries();
    void switchingEmitsOneChange();
    void unsupportedLocaleKeepsLanguage();
    void qtTranslationsFollow();
};

namespace {

QString text(AppLocalizations &catalogue, const QString &entry)
{
    if (entry == u"pageInfo(25, 2, 3)")
        return catalogue.pageInfo(25, 2, 3);
    if (entry == u"deletePromptConfirm(Daily %1 \"plan\")")
        return catalogue.deletePromptConfirm(u"Daily %1 \"plan\""_s);
    if (entry == u"exportFailed(disk full)")
        return catalogue.exportFailed(u"disk full"_s);
    if (entry == u"saveFailed(No space left on device)")
        return catalogue.saveFailed(u"No space left on device"_s);
    if (entry == u"importSaveFailed(File too large)")
        return catalogue.importSaveFailed(u"File too large"_s);
    if (entry == u"libraryUnreadable(unexpected end)")
        return catalogue.libraryUnreadable(u"unexpected end"_s);
    if (entry == u"unreadableSetAside(/x/p.json)")
        return catalogue.unreadableSetAside(u"/x/p.json"_s);
    if (entry == u"libraryUpdated(2, 1, 0)")
        return catalogue.libraryUpdated(2, 1, 0);
    if (entry == u"conflictCopyTitle(Plan)")
        return catalogue.conflictCopyTitle(u"Plan"_s);
    if (entry == u"libraryMergedInto(/s/prompts.json, 2, 1, 1)")
        return catalogue.libraryMergedInto(u"/s/prompts.json"_s, 2, 1, 1);
    if (entry == u"libraryMoveFailed(/s/prompts.json, Permission denied)")
        return catalogue.libraryMoveFailed(u"/s/prompts.json"_s, u"Permission denied"_s);
    if (entry == u"newVersionMessage(1.2.0)")
        return catalogue.newVersionMessage(u"1.2.0"_s);
    const int index = catalogue.metaObject()->indexOfProperty(entry.toLatin1().constData());
    if (index < 0)
        return u"<no property %1>"_s.arg(entry);
    return catalogue.metaObject()->property(index).read(&catalogue).toString();
}

} // namespace

void TestAppLocalizations::entries_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");
    auto row = [](const char *entry, const QString &english, const QString &chinese) {
        QTest::newRow(entry) << QString::fromUtf8(entry) << english << chinese;
    };
    row("appTitle", u"Quipkeeper"_s, u"AI 妙语匣"_s);
    row("promptLibraryTitle", u"Prompt Library"_s, u"提示词库"_s);
    row("settingsTitle", u"Settings"_s, u"设置"_s);
    row("searchHint", u"Search titles, content, tags…"_s, u"搜索标题、内容、标签…"_s);
    row("newAction", u"New"_s, u"新建"_s);
    row("prevPageLabel", u"Prev"_s, u"上一页"_s);
    row("nextPageLabel", u"Next"_s, u"下一页"_s);
    row("noPromptsYet", u"No prompts yet. Click New to create one."_s, u"还没有提示词，点击新建吧"_s);
    row("allLabel", u"All"_s, u"全部"_s);
    row("favoriteLabel", u"Favorite"_s, u"收藏"_s);
    row("undoFavoriteLabel", u"Undo favorite"_s, u"取消收藏"_s);
    row("copyAction", u"Copy"_s, u"复制"_s);
    row("replaceAndCopyAction", u"Replace variables & copy"_s, u"变量替换复制"_s);
    row("copiedToClipboard", u"Copied to clipboard"_s, u"已复制到剪贴板"_s);
    row("variablesReplacedAndCopied", u"Variables replaced and copied"_s, u"变量已替换并复制"_s);
    row("editAction", u"Edit"_s, u"编辑"_s);
    row("duplicateAction", u"Duplicate as new"_s, u"复制为新项"_s);
    row("deleteAction", u"Delete"_s, u"删除"_s);
    row("moreActionsLabel", u"More actions"_s, u"更多操作"_s);
    row("selectAllAction", u"Select all"_s, u"全选"_s);
    row("deletePromptTitle", u"Delete Prompt"_s, u"删除提示词"_s);
    row("okAction", u"OK"_s, u"确定"_s);
    row("fillVariablesTitle", u"Fill variables"_s, u"填写变量"_s);
    row("quickPickerTitle", u"Quick picker"_s, u"快速选取"_s);
    row("noMatchingPrompts", u"No matching prompts"_s, u"没有匹配的提示词"_s);
    row("pickerShortcutLabel", u"Quick picker shortcut"_s, u"快速选取快捷键"_s);
    row("pickerShortcutDesktopNote", u"Bind the command quipkeeper --picker in your desktop's keyboard shortcut settings"_s, u"请在桌面的键盘快捷键设置中绑定命令 quipkeeper --picker"_s);
    row("pickerShortcutHeld", u"Another program already uses this combination"_s, u"该组合键已被其他程序占用"_s);
    row("pickerShortcutUnsupported", u"This combination cannot be used"_s, u"无法使用该组合键"_s);
    row("pickerShortcutRefused", u"The desktop declined the shortcut"_s, u"桌面拒绝了该快捷键"_s);
    row("pickerShortcutFailed", u"The shortcut could not be set"_s, u"无法设置该快捷键"_s);
    row("pressNewShortcut", u"Press the new combination…"_s, u"请按下新的组合键…"_s);
    row("changeAction", u"Change"_s, u"更改"_s);
    row("pickerPasteLabel", u"Paste into the previous program after a copy"_s, u"复制后粘贴到先前的程序"_s);
    row("pickerPasteWithShift", u"Paste with Ctrl+Shift+V (for terminals)"_s, u"使用 Ctrl+Shift+V 粘贴（用于终端）"_s);
    row("pickerPasteUnavailableNote", u"Under Wayland the quick picker only copies"_s, u"在 Wayland 下快速选取仅复制到剪贴板"_s);
    row("generateAndCopyAction", u"Generate & Copy"_s, u"生成并复制"_s);
    row("newPromptTitle", u"New Prompt"_s, u"新建提示词"_s);
    row("editPromptTitle", u"Edit Prompt"_s, u"编辑提示词"_s);
    row("titleLabel", u"Title"_s, u"标题"_s);
    row("contentLabel", u"Content (supports variables like {name})"_s, u"内容（支持使用 {name} 变量占位）"_s);
    row("tagsLabel", u"Tags (comma separated)"_s, u"标签（逗号分隔）"_s);
    row("saveAction", u"Save"_s, u"保存"_s);
    row("createAction", u"Create"_s, u"创建"_s);
    row("cancelAction", u"Cancel"_s, u"取消"_s);
    row("exportJsonTooltip", u"Export JSON (copy to clipboard and write to file)"_s, u"导出JSON（复制到剪贴板并写入文件）"_s);
    row("importJsonTooltip", u"Import JSON (paste content)"_s, u"导入JSON（粘贴内容）"_s);
    row("exportedToClipboard", u"Exported to clipboard"_s, u"已导出到剪贴板"_s);
    row("pasteJsonTitle", u"Paste JSON to import"_s, u"粘贴要导入的JSON"_s);
    row("pasteJsonHint", u"Paste JSON exported by Quipkeeper"_s, u"粘贴由 Quipkeeper 导出的 JSON 内容"_s);
    row("importAction", u"Import"_s, u"导入"_s);
    row("importSuccess", u"Import success"_s, u"导入成功"_s);
    row("importFailed", u"Import failed: invalid JSON"_s, u"导入失败：JSON格式不正确"_s);
    row("languageLabel", u"Language"_s, u"语言"_s);
    row("followSystemOption", u"Follow system"_s, u"跟随系统"_s);
    row("englishOption", u"English"_s, u"英语"_s);
    row("chineseOption", u"Chinese"_s, u"中文"_s);
    row("feedbackLabel", u"Feedback"_s, u"反馈"_s);
    row("contactInfoAction", u"Contact Info"_s, u"联系信息"_s);
    row("versionLabel", u"Version"_s, u"版本"_s);
    row("updateAction", u"Update"_s, u"更新"_s);
    row("newVersionTitle", u"New Version Available"_s, u"有新版本可用"_s);
    row("upgradeNow", u"Upgrade"_s, u"立即升级"_s);
    row("upgradeLater", u"Later"_s, u"稍后"_s);
    row("openNavigationMenu", u"Open navigation menu"_s, u"打开导航菜单"_s);
    row("clearSearch", u"Clear search"_s, u"清除搜索"_s);
    row("dismissAction", u"Dismiss"_s, u"关闭"_s);
    row("librarySaved", u"The library was saved"_s, u"资料库已保存"_s);
    row("saveFailed(No space left on device)",
        u"The library could not be saved: No space left on device. Your changes are kept in the "
        "window, and saving is tried again."_s,
        u"资料库无法保存：No space left on device。您的更改仍保留在窗口中，并会再次尝试保存。"_s);
    row("importSaveFailed(File too large)", u"Imported, but the library could not be saved: File too large"_s,
        u"已导入，但资料库无法保存：File too large"_s);
    row("libraryUnreadable(unexpected end)",
        u"The library file could not be read: unexpected end. The file is kept as it is; the first "
        "save sets it aside as a copy."_s,
        u"无法读取资料库文件：unexpected end。该文件保持原样，第一次保存时会将其另存为副本。"_s);
    row("unreadableSetAside(/x/p.json)", u"The unreadable library file was set aside as /x/p.json"_s,
        u"无法读取的资料库文件已另存为 /x/p.json"_s);
    row("libraryUpdated(2, 1, 0)", u"Library updated: 2 added, 1 changed, 0 removed"_s,
        u"资料库已更新：新增 2 条，修改 1 条，删除 0 条"_s);
    row("conflictCopyTitle(Plan)", u"Plan (conflict copy)"_s, u"Plan（冲突副本）"_s);
    row("libraryFileLabel", u"Library file"_s, u"资料库文件"_s);
    row("changeFolderAction", u"Change…"_s, u"更改…"_s);
    row("libraryMergedInto(/s/prompts.json, 2, 1, 1)",
        u"The library is now /s/prompts.json, merged with the one there: 2 added, 1 changed, "
        "1 conflict copies"_s,
        u"资料库现在是 /s/prompts.json，已与该处的资料库合并：新增 2 条，修改 1 条，冲突副本 1 条"_s);
    row("libraryMoveFailed(/s/prompts.json, Permission denied)",
        u"The library stays where it was: /s/prompts.json cannot be used (Permission denied)"_s,
        u"资料库保持不变：无法使用 /s/prompts.json（Permission denied）"_s);
    row("pageInfo(25, 2, 3)", u"25 items, page 2/3"_s, u"共 25 条，页码 2/3"_s);
    row("deletePromptConfirm(Daily %1 \"plan\")", u"Delete \"Daily %1 \"plan\"\"?"_s,
        u"确定删除\u201cDaily %1 \"plan\"\u201d吗\uff1f"_s);
    row("exportFailed(disk full)", u"Export failed: disk full"_s, u"导出失败: disk full"_s);
    row("newVersionMessage(1.2.0)", u"Version 1.2.0 is available. Would you like to upgrade now?"_s,
        u"版本 1.2.0 已发布，是否立即升级？"_s);
}

void TestAppLocalizations::entries()
{
    QFETCH(QString, entry);
    QFETCH(QString, english);
    QFETCH(QString, chinese);

    AppLocalizations catalogue;
    QVERIFY(catalogue.load(u"zh"_s));
    QCOMPARE(catalogue.language(), u"zh"_s);
    QCOMPARE(text(catalogue, entry), chinese);
    QVERIFY(catalogue.load(u"en_GB"_s));
    QCOMPARE(catalogue.language(), u"en"_s);
    QCOMPARE(text(catalogue, entry), english);
}

void TestAppLocalizations::switchingEmitsOneChange()
{
    AppLocalizations catalogue;
    QSignalSpy spy(&catalogue, &AppLocalizations::languageChanged);
    QVERIFY(catalogue.load(u"zh_TW"_s));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(catalogue.appTitle(), u"AI 妙语匣"_s);
    QVERIFY(catalogue.load(u"zh-Hant"_s));
    QCOMPARE(spy.count(), 1);
    QVERIFY(catalogue.load(u"en"_s));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(catalogue.appTitle(), u"Quipkeeper"_s);
}

void TestAppLocalizations::unsupportedLocaleKeepsLanguage()
{
    AppLocalizations catalogue;
    QVERIFY(catalogue.load(u"zh"_s));
    QSignalSpy spy(&catalogue, &AppLocalizations::languageChanged);
    QString error;
    QVERIFY(!catalogue.load(u"iw_IL"_s, &error));
    QVERIFY2(error.startsWith(
                 u"AppLocalizations.delegate failed to load unsupported locale \"iw_IL\". "_s),
             qPrintable(error));
    QCOMPARE(catalogue.language(), u"zh"_s);
    QCOMPARE(spy.count(), 0);
}

void TestAppLocalizations::qtTranslationsFollow()
{
    // The standard dialog buttons of Qt Quick take their texts from qtbase's catalogue.
    auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    AppLocalizations catalogue;
    QVERIFY(catalogue.load(u"zh"_s));
    QCOMPARE(cancel(), u"取消"_s);
    QVERIFY(catalogue.load(u"en"_s));
    QCOMPARE(cancel(), u"Cancel"_s);
}

QTEST_GUILESS_MAIN(TestAppLocalizations)

#include "tst_app_localizations.moc"
