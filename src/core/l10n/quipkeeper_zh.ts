<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>AppLocalizations</name>
    <message>
        <location filename="app_localizations.cpp" line="27"/>
        <source>Quipkeeper</source>
        <comment>appTitle</comment>
        <translation>AI 妙语匣</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="28"/>
        <source>Prompt Library</source>
        <comment>promptLibraryTitle</comment>
        <translation>提示词库</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="29"/>
        <source>Settings</source>
        <comment>settingsTitle</comment>
        <translation>设置</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="30"/>
        <source>Search titles, content, tags…</source>
        <comment>searchHint</comment>
        <translation>搜索标题、内容、标签…</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="31"/>
        <source>New</source>
        <comment>newAction</comment>
        <translation>新建</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="32"/>
        <source>Prev</source>
        <comment>prevPageLabel</comment>
        <translation>上一页</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="33"/>
        <source>Next</source>
        <comment>nextPageLabel</comment>
        <translation>下一页</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="34"/>
        <source>No prompts yet. Click New to create one.</source>
        <comment>noPromptsYet</comment>
        <translation>还没有提示词，点击新建吧</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="35"/>
        <source>All</source>
        <comment>allLabel</comment>
        <translation>全部</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="36"/>
        <source>Favorite</source>
        <comment>favoriteLabel</comment>
        <translation>收藏</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="37"/>
        <source>Undo favorite</source>
        <comment>undoFavoriteLabel</comment>
        <translation>取消收藏</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="38"/>
        <source>Copy</source>
        <comment>copyAction</comment>
        <translation>复制</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="39"/>
        <source>Replace variables &amp; copy</source>
        <comment>replaceAndCopyAction</comment>
        <translation>变量替换复制</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="40"/>
        <source>Copied to clipboard</source>
        <comment>copiedToClipboard</comment>
        <translation>已复制到剪贴板</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="41"/>
        <source>Variables replaced and copied</source>
        <comment>variablesReplacedAndCopied</comment>
        <translation>变量已替换并复制</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="42"/>
        <source>Edit</source>
        <comment>editAction</comment>
        <translation>编辑</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="43"/>
        <source>Duplicate as new</source>
        <comment>duplicateAction</comment>
        <translation>复制为新项</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="44"/>
        <source>Delete</source>
        <comment>deleteAction</comment>
        <translation>删除</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="45"/>
        <source>More actions</source>
        <comment>moreActionsLabel</comment>
        <translation>更多操作</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="46"/>
        <source>Select all</source>
        <comment>selectAllAction</comment>
        <translation>全选</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="45"/>
        <source>Delete Prompt</source>
        <comment>deletePromptTitle</comment>
        <translation>删除提示词</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="46"/>
        <source>OK</source>
        <comment>okAction</comment>
        <translation>确定</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="47"/>
        <source>Fill variables</source>
        <comment>fillVariablesTitle</comment>
        <translation>填写变量</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="48"/>
        <source>Generate &amp; Copy</source>
        <comment>generateAndCopyAction</comment>
        <translation>生成并复制</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="49"/>
        <source>New Prompt</source>
        <comment>newPromptTitle</comment>
        <translation>新建提示词</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="50"/>
        <source>Edit Prompt</source>
        <comment>editPromptTitle</comment>
        <translation>编辑提示词</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="51"/>
        <source>Title</source>
        <comment>titleLabel</comment>
        <translation>标题</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="52"/>
        <source>Content (supports variables like {name})</source>
        <comment>contentLabel</comment>
        <translation>内容（支持使用 {name} 变量占位）</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="53"/>
        <source>Tags (comma separated)</source>
        <comment>tagsLabel</comment>
        <translation>标签（逗号分隔）</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="54"/>
        <source>Save</source>
        <comment>saveAction</comment>
        <translation>保存</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="55"/>
        <source>Create</source>
        <comment>createAction</comment>
        <translation>创建</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="56"/>
        <source>Cancel</source>
        <comment>cancelAction</comment>
        <translation>取消</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="57"/>
        <source>Export JSON (copy to clipboard and write to file)</source>
        <comment>exportJsonTooltip</comment>
        <translation>导出JSON（复制到剪贴板并写入文件）</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="58"/>
        <source>Import JSON (paste content)</source>
        <comment>importJsonTooltip</comment>
        <translation>导入JSON（粘贴内容）</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="59"/>
        <source>Exported to clipboard</source>
        <comment>exportedToClipboard</comment>
        <translation>已导出到剪贴板</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="60"/>
        <source>Paste JSON to import</source>
        <comment>pasteJsonTitle</comment>
        <translation>粘贴要导入的JSON</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="61"/>
        <source>Paste JSON exported by Quipkeeper</source>
        <comment>pasteJsonHint</comment>
        <translation>粘贴由 Quipkeeper 导出的 JSON 内容</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="62"/>
        <source>Import</source>
        <comment>importAction</comment>
        <translation>导入</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="63"/>
        <source>Import success</source>
        <comment>importSuccess</comment>
        <translation>导入成功</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="64"/>
        <source>Import failed: invalid JSON</source>
        <comment>importFailed</comment>
        <translation>导入失败：JSON格式不正确</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="65"/>
        <source>Language</source>
        <comment>languageLabel</comment>
        <translation>语言</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="66"/>
        <source>Follow system</source>
        <comment>followSystemOption</comment>
        <translation>跟随系统</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="67"/>
        <source>English</source>
        <comment>englishOption</comment>
        <translation>英语</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="68"/>
        <source>Chinese</source>
        <comment>chineseOption</comment>
        <translation>中文</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="69"/>
        <source>Feedback</source>
        <comment>feedbackLabel</comment>
        <translation>反馈</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp"/>
        <source>Library file</source>
        <comment>libraryFileLabel</comment>
        <translation>资料库文件</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp"/>
        <source>Change…</source>
        <comment>changeFolderAction</comment>
        <translation>更改…</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp"/>
        <source>Choose the library's folder</source>
        <comment>chooseLibraryFolderTitle</comment>
        <translation>选择资料库所在的文件夹</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp"/>
        <source>The library is now %1</source>
        <comment>libraryMovedTo</comment>
        <translation>资料库现在是 %1</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp"/>
        <source>The library is now %1, merged with the one there: %2 added, %3 changed, %4 conflict copies</source>
        <comment>libraryMergedInto</comment>
        <translation>资料库现在是 %1，已与该处的资料库合并：新增 %2 条，修改 %3 条，冲突副本 %4 条</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp"/>
        <source>The library stays where it was: %1 cannot be used (%2)</source>
        <comment>libraryMoveFailed</comment>
        <translation>资料库保持不变：无法使用 %1（%2）</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp"/>
        <source>The library stays where it was: another Quipkeeper window uses %1</source>
        <comment>libraryInUseElsewhere</comment>
        <translation>资料库保持不变：另一个 Quipkeeper 窗口正在使用 %1</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="70"/>
        <source>Contact Info</source>
        <comment>contactInfoAction</comment>
        <translation>联系信息</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="71"/>
        <source>Version</source>
        <comment>versionLabel</comment>
        <translation>版本</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="72"/>
        <source>Update</source>
        <comment>updateAction</comment>
        <translation>更新</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="73"/>
        <source>New Version Available</source>
        <comment>newVersionTitle</comment>
        <translation>有新版本可用</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="74"/>
        <source>Upgrade</source>
        <comment>upgradeNow</comment>
        <translation>立即升级</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="75"/>
        <source>Later</source>
        <comment>upgradeLater</comment>
        <translation>稍后</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="76"/>
        <source>Open navigation menu</source>
        <comment>openNavigationMenu</comment>
        <translation>打开导航菜单</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="77"/>
        <source>Clear search</source>
        <comment>clearSearch</comment>
        <translation>清除搜索</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="79"/>
        <source>%1 items, page %2/%3</source>
        <comment>pageInfo</comment>
        <translation>共 %1 条，页码 %2/%3</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="85"/>
        <source>Delete &quot;%1&quot;?</source>
        <comment>deletePromptConfirm</comment>
        <translation>确定删除“%1”吗？</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="90"/>
        <source>Export failed: %1</source>
        <comment>exportFailed</comment>
        <translation>导出失败: %1</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="95"/>
        <source>Version %1 is available. Would you like to upgrade now?</source>
        <comment>newVersionMessage</comment>
        <translation>版本 %1 已发布，是否立即升级？</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="0"/>
        <source>Dismiss</source>
        <comment>dismissAction</comment>
        <translation>关闭</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="0"/>
        <source>The library was saved</source>
        <comment>librarySaved</comment>
        <translation>资料库已保存</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="0"/>
        <source>The library could not be saved: %1. Your changes are kept in the window, and saving is tried again.</source>
        <comment>saveFailed</comment>
        <translation>资料库无法保存：%1。您的更改仍保留在窗口中，并会再次尝试保存。</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="0"/>
        <source>Imported, but the library could not be saved: %1</source>
        <comment>importSaveFailed</comment>
        <translation>已导入，但资料库无法保存：%1</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="0"/>
        <source>The library file could not be read: %1. The file is kept as it is; the first save sets it aside as a copy.</source>
        <comment>libraryUnreadable</comment>
        <translation>无法读取资料库文件：%1。该文件保持原样，第一次保存时会将其另存为副本。</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="0"/>
        <source>The unreadable library file was set aside as %1</source>
        <comment>unreadableSetAside</comment>
        <translation>无法读取的资料库文件已另存为 %1</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="0"/>
        <source>Library updated: %1 added, %2 changed, %3 removed</source>
        <comment>libraryUpdated</comment>
        <translation>资料库已更新：新增 %1 条，修改 %2 条，删除 %3 条</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp" line="0"/>
        <source>%1 (conflict copy)</source>
        <comment>conflictCopyTitle</comment>
        <translation>%1（冲突副本）</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp"/>
        <source>Quick picker</source>
        <comment>quickPickerTitle</comment>
        <translation>快速选取</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp"/>
        <source>No matching prompts</source>
        <comment>noMatchingPrompts</comment>
        <translation>没有匹配的提示词</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp"/>
        <source>Quick picker shortcut</source>
        <comment>pickerShortcutLabel</comment>
        <translation>快速选取快捷键</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp"/>
        <source>Bind the command quipkeeper --picker in your desktop's keyboard shortcut settings</source>
        <comment>pickerShortcutDesktopNote</comment>
        <translation>请在桌面的键盘快捷键设置中绑定命令 quipkeeper --picker</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp"/>
        <source>Another program already uses this combination</source>
        <comment>pickerShortcutHeld</comment>
        <translation>该组合键已被其他程序占用</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp"/>
        <source>This combination cannot be used</source>
        <comment>pickerShortcutUnsupported</comment>
        <translation>无法使用该组合键</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp"/>
        <source>The desktop declined the shortcut</source>
        <comment>pickerShortcutRefused</comment>
        <translation>桌面拒绝了该快捷键</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp"/>
        <source>The shortcut could not be set</source>
        <comment>pickerShortcutFailed</comment>
        <translation>无法设置该快捷键</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp"/>
        <source>Press the new combination…</source>
        <comment>pressNewShortcut</comment>
        <translation>请按下新的组合键…</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp"/>
        <source>Change</source>
        <comment>changeAction</comment>
        <translation>更改</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp"/>
        <source>Paste into the previous program after a copy</source>
        <comment>pickerPasteLabel</comment>
        <translation>复制后粘贴到先前的程序</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp"/>
        <source>Paste with Ctrl+Shift+V (for terminals)</source>
        <comment>pickerPasteWithShift</comment>
        <translation>使用 Ctrl+Shift+V 粘贴（用于终端）</translation>
    </message>
    <message>
        <location filename="app_localizations.cpp"/>
        <source>Under Wayland the quick picker only copies</source>
        <comment>pickerPasteUnavailableNote</comment>
        <translation>在 Wayland 下快速选取仅复制到剪贴板</translation>
    </message>
</context>
</TS>
