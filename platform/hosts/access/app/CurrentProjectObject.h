#pragma once
// CurrentProject (9.0): the open file's names. Used on the instance's
// thread; members raise 462 once the instance has ended.

#include "AppState.h"
#include "VersionedTable.h"

namespace acc {

class CurrentProjectObject : public com::DispatchObject<CurrentProjectObject, CurrentProject> {
public:
    explicit CurrentProjectObject(std::shared_ptr<AppState> state) : m_state(std::move(state)) {}
    static const com::InterfaceTable<CurrentProject>& dispatchTable()
    {
        static const auto t = versionedTable<CurrentProject>(
            u"CurrentProject"_s, 9,
            {
                {9, [](auto& t) { t.propget(u"FullName"_s, 1, &CurrentProject::FullName); }},
                {9, [](auto& t) { t.propget(u"Name"_s, 2, &CurrentProject::Name); }},
                {9, [](auto& t) { t.propget(u"Path"_s, 3, &CurrentProject::Path); }},
                {9, [](auto& t) { t.propget(u"ProjectType"_s, 4, &CurrentProject::ProjectType); }},
                {9, [](auto& t) { t.propget(u"AllForms"_s, 5, &CurrentProject::AllForms); }},
                {9, [](auto& t) { t.propget(u"AllReports"_s, 6, &CurrentProject::AllReports); }},
                {9, [](auto& t) { t.propget(u"AllMacros"_s, 7, &CurrentProject::AllMacros); }},
                {9, [](auto& t) { t.propget(u"AllModules"_s, 8, &CurrentProject::AllModules); }},
                {9, [](auto& t) { t.propget(u"AllDataAccessPages"_s, 9, &CurrentProject::AllDataAccessPages); }},
                {9, [](auto& t) { t.propget(u"Connection"_s, 10, &CurrentProject::Connection); }},
            });
        return t;
    }
    QString FullName() override;
    QString Name() override;
    QString Path() override;
    int32_t ProjectType() override;
    com::ComPtr<com::IDispatch> AllForms() override;
    com::ComPtr<com::IDispatch> AllReports() override;
    com::ComPtr<com::IDispatch> AllMacros() override;
    com::ComPtr<com::IDispatch> AllModules() override;
    com::ComPtr<com::IDispatch> AllDataAccessPages() override;
    com::ComPtr<com::IDispatch> Connection() override;

private:
    std::shared_ptr<AppState> m_state;
};

class AddInObject : public com::DispatchObject<AddInObject, COMAddIn> {
public:
    explicit AddInObject(QString progId) : m_progId(std::move(progId)) {}
    static const com::InterfaceTable<COMAddIn>& dispatchTable()
    {
        static const auto t = versionedTable<COMAddIn>(
            u"COMAddIn"_s, 9,
            {
                {9, [](auto& t) { t.propget(u"ProgId"_s, 1, &COMAddIn::ProgId); }},
                {9, [](auto& t) { t.propget(u"Connect"_s, 2, &COMAddIn::Connect); }},
            });
        return t;
    }
    QString ProgId() override { return m_progId; }
    bool Connect() override { return true; }

private:
    QString m_progId;
};

}  // namespace acc
