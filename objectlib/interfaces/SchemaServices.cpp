#include "SchemaServices.h"

#include "../basics/WorkspaceServices.h"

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

bool ValidateScript(int32_t scriptType, const QString& script)
{
    return hooks().validateScript ? hooks().validateScript(scriptType, script) : true;
}

}  // namespace SchemaServices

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
