#include "CurrentProjectObject.h"

#include "AccessObjects.h"
#include "ProjectConnection.h"

#include <QFileInfo>

namespace acc {

QString CurrentProjectObject::FullName()
{
    m_state->check();
    return m_state->fullName;
}

QString CurrentProjectObject::Name()
{
    m_state->check();
    return m_state->fullName.isEmpty() ? QString() : QFileInfo(m_state->fullName).fileName();
}

QString CurrentProjectObject::Path()
{
    m_state->check();
    return m_state->fullName.isEmpty() ? QString() : QFileInfo(m_state->fullName).absolutePath();
}

int32_t CurrentProjectObject::ProjectType()
{
    m_state->check();
    if (!m_state->file) return 0;
    return m_state->file->format() == jet::Format::Project ? 1 : 2;
}

com::ComPtr<com::IDispatch> CurrentProjectObject::AllForms()
{
    m_state->check();
    return makeAccessObjects(m_state, u"Form"_s);
}

com::ComPtr<com::IDispatch> CurrentProjectObject::AllReports()
{
    m_state->check();
    return makeAccessObjects(m_state, u"Report"_s);
}

com::ComPtr<com::IDispatch> CurrentProjectObject::AllMacros()
{
    m_state->check();
    return makeAccessObjects(m_state, u"Macro"_s);
}

com::ComPtr<com::IDispatch> CurrentProjectObject::AllModules()
{
    m_state->check();
    return makeAccessObjects(m_state, u"Module"_s);
}

com::ComPtr<com::IDispatch> CurrentProjectObject::AllDataAccessPages()
{
    m_state->check();
    return makeAccessObjects(m_state, u"Page"_s);
}

com::ComPtr<com::IDispatch> CurrentProjectObject::Connection() { return makeProjectConnection(m_state); }

}  // namespace acc
