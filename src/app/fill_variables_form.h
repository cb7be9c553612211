#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The state of the fill-in dialog between opening and closing: the variables of the content,
// one value per variable as typed, the names whose value was missing at the last "Generate",
// and the filled-in result. Extraction and replacement are the rules of template_variables.h.
class FillVariablesForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList variables READ variables NOTIFY started)
    Q_PROPERTY(QStringList invalidNames READ invalidNames NOTIFY validated)
    Q_PROPERTY(QString result READ result NOTIFY generated)

public:
    explicit FillVariablesForm(QObject *parent = nullptr);

    // Starts a new session for the content: its variables, every value empty, no message.
    Q_INVOKABLE void begin(const QString &content);
    // The value typed for one variable; names the content does not hold are ignored.
    Q_INVOKABLE void setValue(const QString &name, const QString &value);
    Q_INVOKABLE QString value(const QString &name) const { return m_values.value(name); }
    // Marks every empty value (a value of blanks only counts as given). When none is empty,
    // replaces the placeholders in the order of the variables and returns true.
    Q_INVOKABLE bool generate();

    QStringList variables() const { return m_variables; }
    QStringList invalidNames() const { return m_invalidNames; }
    QString result() const { return m_result; }

signals:
    void started();
    void validated();
    void generated();

private:
    QString m_content;
    QStringList m_variables;
    QHash<QString, QString> m_values;
    QStringList m_invalidNames;
    QString m_result;
};
