#pragma once

#include "models/prompt.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class LibraryView;
class PromptLibrary;
class PromptUsage;

// The quick picker's list: every prompt that matches its query, the whole library rather than a
// page, the most useful first. The matching is a LibraryView of its own (the library page's
// search rule), so the window's view never changes because of the picker. The order: the
// matches that were used, best first (UsageRanking), then the others in library order.
//
// A row is a position in the library, so a keystroke costs a list of numbers, not a copy of the
// matching prompts. A new list changes the rows in place (rows added or removed at the end, the
// rows that show another prompt changed), so the ListView keeps its delegates.
class PickerModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        PromptIdRole = Qt::UserRole + 1,
        TitleRole,
        FirstLineRole,
        TagsRole,
    };
    Q_ENUM(Role)

    // Over the application's library and usage.
    explicit PickerModel(QObject *parent = nullptr);
    PickerModel(PromptLibrary *library, PromptUsage *usage, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString query() const;
    void setQuery(const QString &text);
    int count() const { return int(m_rows.size()); }

    // The row's prompt id and content; empty for a row out of range.
    Q_INVOKABLE QString idAt(int row) const;
    Q_INVOKABLE QString contentAt(int row) const;
    // The titles in the list's order (for tests and the accessibility tree).
    Q_INVOKABLE QStringList titles() const;

    // The first line of a content, without the line break.
    static QString firstLine(const QString &content);

signals:
    void queryChanged();
    void countChanged();

private:
    void refresh();
    void rankUses();
    void setRows(QList<int> rows, bool promptsChanged);
    const Prompt *promptAt(int row) const;

    LibraryView *m_view;
    QPointer<PromptUsage> m_usage;
    QList<int> m_rows; // library positions, in the list's order
    // The library positions of the used prompts, best first, for the library's revision.
    QList<int> m_rankedUsed;
    quint64 m_rankedRevision = 0;
    bool m_rankValid = false;
    quint64 m_rowsRevision = 0; // the library's revision the rows were made for
};
