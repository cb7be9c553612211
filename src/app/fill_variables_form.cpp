#include "fill_variables_form.h"

#include "models/template_variables.h"

FillVariablesForm::FillVariablesForm(QObject *parent) : QObject(parent) {}

void FillVariablesForm::begin(const QString &content)
{
    m_content = content;
    m_variables = extractVariables(content);
    m_values.clear();
    m_invalidNames.clear();
    m_result.clear();
    emit started();
    emit validated();
    emit generated();
}

void FillVariablesForm::setValue(const QString &name, const QString &value)
{
    if (m_variables.contains(name))
        m_values.insert(name, value);
}

bool FillVariablesForm::generate()
{
    QStringList invalid;
    QList<std::pair<QString, QString>> values;
    for (const QString &name : std::as_const(m_variables)) {
        const QString value = m_values.value(name);
        if (value.isEmpty())
            invalid.append(name);
        values.append({name, value});
    }
    if (m_invalidNames != invalid) {
        m_invalidNames = invalid;
        emit validated();
    }
    if (!invalid.isEmpty())
        return false;
    m_result = fillVariables(m_content, values);
    emit generated();
    return true;
}
