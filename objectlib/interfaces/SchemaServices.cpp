#include "SchemaServices.h"

#include "../basics/WorkspaceServices.h"
#include "../documents/Singletons.h"

#include <com/Module.h>
#include <zkhandler.h>

#include <QFileInfo>

namespace kxlib {

namespace {

SchemaServices::Hooks& hooks()
{
    return WorkspaceServices::Current().get<SchemaServices::HooksSlot>();
}

uint64_t& definitionsGeneration()
{
    static uint64_t generation = 0;
    return generation;
}

InterfaceEditor::Factory& editorFactory()
{
    return WorkspaceServices::Current().get<InterfaceEditor::FactorySlot>();
}

InterfaceReports::Factory& reportFactory()
{
    return WorkspaceServices::Current().get<InterfaceReports::FactorySlot>();
}

com::Error notAvailable()
{
    return com::Error(zkhandler::kErrInvalidState, QStringLiteral("Object not in proper state."));
}

}  // namespace

namespace SchemaServices {

uint64_t DefinitionsGeneration()
{
    return definitionsGeneration();
}

void OnDefinitionsChanged()
{
    ++definitionsGeneration();
}

void OnInterfaceChanged(const QString& oldName, const QString& newName)
{
    if (hooks().interfaceChanged) hooks().interfaceChanged(oldName, newName);
}

void OnClassChanged(const QString& oldName, const QString& newName)
{
    if (hooks().classChanged) hooks().classChanged(oldName, newName);
}

void OnPropertyChanged(const QString& oldName, const QString& newName)
{
    if (hooks().propertyChanged) hooks().propertyChanged(oldName, newName);
}

com::ComPtr<zkcom::IKXTypeLib> GetTypeLib(const QString& guid)
{
    return hooks().getTypeLib ? hooks().getTypeLib(guid) : nullptr;
}

void RefreshTypeLibs()
{
    if (hooks().refreshTypeLibs) hooks().refreshTypeLibs();
}

QDate Today()
{
    return hooks().today ? hooks().today() : QDate::currentDate();
}

int32_t InterfaceRefreshLevel()
{
    return hooks().refreshLevel ? hooks().refreshLevel() : 0;
}

QString ApplicationFolder()
{
    if (hooks().applicationFolder) return hooks().applicationFolder();
    return QFileInfo(com::modulePath(reinterpret_cast<const void*>(&ApplicationFolder))).absolutePath();
}

void RefreshSheet(IPropertySheet* source)
{
    if (hooks().sheetRefresh) {
        hooks().sheetRefresh(source);
        return;
    }
    if (auto sheet = Utility::SingletonAs<_PropertySheet>(Utility::Singleton::PropertySheet))
        sheet->Refresh(com::ComPtr<IPropertySheet>(source));
}

bool WorkspaceVisible()
{
    return hooks().workspaceVisible ? hooks().workspaceVisible() : false;
}

bool ValidateScript(int32_t scriptType, const QString& script)
{
    ScriptError ignored;
    return ValidateScript(scriptType, script, ignored);
}

bool ValidateScript(int32_t scriptType, const QString& script, ScriptError& error)
{
    error = {};
    return hooks().validateScript ? hooks().validateScript(scriptType, script, error) : true;
}

}  // namespace SchemaServices

ScriptEditor::~ScriptEditor() = default;

std::unique_ptr<ScriptEditor> ScriptEditor::Create()
{
    const auto& factory = WorkspaceServices::Current().get<ScriptEditor::FactorySlot>();
    return factory ? factory() : nullptr;
}

InterfaceEditor::~InterfaceEditor() = default;

std::unique_ptr<InterfaceEditor> InterfaceEditor::Create()
{
    if (!editorFactory()) throw notAvailable();
    return editorFactory()();
}

com::ComPtr<com::IDispatch> InterfaceReports::Create(Interface* target, bool diagnostics)
{
    if (!reportFactory()) throw notAvailable();
    return reportFactory()(target, diagnostics);
}

}  // namespace kxlib
