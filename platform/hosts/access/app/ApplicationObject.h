#pragma once
// The Access Application of one instance, in version `Major` (9 or 8; the
// members of 8.0 are those rows of the table that came in 8).
// Used on the instance's thread; members raise 462 once the instance has
// ended, and those this version lacks raise 438 naming themselves.

#include "AppState.h"
#include "VersionedTable.h"

#include <functional>

namespace acc {

// What the application asks of its host: Quit ends the instance.
struct AppControl {
    std::function<void(AcQuitOption)> quit;
    // Closes the open file: its open objects saved in one transaction, its
    // windows and running-object entry gone.
    std::function<void()> closeDatabase;
    // Makes the Access project `path` (as given) with its connect text and opens it.
    std::function<void(const QString& path, const QString& connect)> newProject;
};

template <int Major>
class ApplicationObject : public com::DispatchObject<ApplicationObject<Major>, _Application> {
public:
    ApplicationObject(std::shared_ptr<AppState> state, std::shared_ptr<AppControl> control)
        : m_state(std::move(state)), m_control(std::move(control))
    {
        m_state->application = this;
    }
    ~ApplicationObject() override
    {
        if (m_state->application == this) m_state->application = nullptr;
    }
    static const com::InterfaceTable<_Application>& dispatchTable();

    QString Name() override;
    QString Version() override;
    int32_t hWndAccessApp() override;
    QString CurrentUser() override;
    com::ComPtr<com::IDispatch> DBEngine() override;
    com::ComPtr<com::IDispatch> CurrentDb() override;
    com::ComPtr<CurrentProject> GetCurrentProject() override;
    QString ProductCode() override;
    com::Variant SysCmd(int32_t action, const com::Variant& argument2, const com::Variant& argument3) override;
    com::Variant GetOption(const QString& name) override;
    void SetOption(const QString& name, const com::Variant& value) override;
    void Quit(AcQuitOption option) override;
    com::ComPtr<com::IDispatch> Forms(const com::Variant& index) override;
    com::ComPtr<com::IDispatch> Reports(const com::Variant& index) override;
    com::ComPtr<com::IDispatch> DoCmd() override;
    com::ComPtr<com::IDispatch> CreateForm(const com::Variant& database, const com::Variant& formTemplate) override;
    com::ComPtr<com::IDispatch> CreateReport(const com::Variant& database, const com::Variant& reportTemplate) override;
    com::ComPtr<com::IDispatch> CreateControl(const QString& formName, int32_t controlType, int32_t section,
                                              const com::Variant& parent, const com::Variant& columnName,
                                              const com::Variant& left, const com::Variant& top,
                                              const com::Variant& width, const com::Variant& height) override;
    com::ComPtr<com::IDispatch> CreateReportControl(const QString& reportName, int32_t controlType, int32_t section,
                                                    const com::Variant& parent, const com::Variant& columnName,
                                                    const com::Variant& left, const com::Variant& top,
                                                    const com::Variant& width, const com::Variant& height) override;
    int32_t CreateGroupLevel(const QString& reportName, const QString& expression, bool header, bool footer) override;
    com::ComPtr<com::IDispatch> Modules(const com::Variant& index) override;
    com::ComPtr<com::IDispatch> VBE() override;
    void LoadFromText(int32_t objectType, const QString& objectName, const QString& fileName) override;
    void SaveAsText(int32_t objectType, const QString& objectName, const QString& fileName) override;
    void CloseCurrentDatabase() override;
    com::ComPtr<com::IDispatch> CommandBars() override;
    com::ComPtr<com::IDispatch> References() override;
    com::Variant Run(const QString& procedure, KX_ACCESS_RUN_ARGUMENTS) override;
    void RunCommand(int32_t command) override;
    com::ComPtr<com::IDispatch> DataAccessPages(const com::Variant& index) override;
    com::ComPtr<com::IDispatch> CreateDataAccessPage(const QString& fileName, bool createNewFile) override;
    void NewAccessProject(const QString& filepath, const com::Variant& connect) override;

private:
    com::ComPtr<com::IDispatch> createControl(const QString& kind, const QString& objectName, int32_t controlType,
                                              int32_t section, const com::Variant& parent,
                                              const com::Variant& columnName, const com::Variant* geometry);
    std::shared_ptr<AppState> m_state;
    std::shared_ptr<AppControl> m_control;
};

extern template class ApplicationObject<9>;
extern template class ApplicationObject<8>;

// The application of an instance's version.
com::ComPtr<com::IDispatch> makeApplication(const std::shared_ptr<AppState>& state,
                                            const std::shared_ptr<AppControl>& control);

}  // namespace acc
