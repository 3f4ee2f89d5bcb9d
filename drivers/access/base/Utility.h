#pragma once
// The driver's global routines, in both of its processes (the product's
// and every Access instance that loaded the add-in).
//
// Access 97 build: Access8EXEPath is the server path of the ProgID
// Access.Application.8 and AccessFolder its folder; AccessTypeLibPath the
// registered path of the 8.0 type library (an empty answer kept too);
// VerifySystemRequirements reads the version of the class's LocalServer32
// afresh at every call and logs prbVerifySystemRequirements for build 0;
// ObjectIsOpen knows types 0 to 5, modules being Access's MDI windows.
//
// Location and requirements: Access9EXEPath finds MSACCESS.EXE of Access
// 2000 through the installer (the first product named "Microsoft Office
// 2000*" or "Microsoft Access 2000*", case-sensitive, whose Access
// component is installed locally or runs from its source); AccessFolder is
// its folder; MSAINPath the first numeric language folder of it holding
// msain900.dll. Each is computed once per instance (ModuleState) and kept,
// an empty answer too. VerifySystemRequirements logs
// prbVerifySystemRequirements and answers false below build 3822 (no Access
// counts as build 0).
//
// Windows: ClassName, RelationshipsWindowIsOpen, ObjectIsOpen (types 0 to
// 6; another raises -32753), the CBT hook NoPopupsHookProc that answers
// every popup with Enter and refuses to activate any other window, and
// SetMsgBoxSound, which swaps the five message-box sounds of the user.
//
// DAO and document properties: Identical (same variant type and equal;
// texts binary), the application-defined property getters and setters, the
// descriptions of DAO documents and Access project items, and the copies of
// properties, permissions and owner. Every DAO or Access object is called
// late-bound, by name.
//
// Failures: unexpected errors reach the caller with this module's context
// line; GetDocDescription and GetADPDescription never fail (""); the
// deletion of an empty description passes DAO's or Access's error on
// unchanged. Concurrency: the thread of the calling instance.

#include "Build.h"

#include <com/Dispatch.h>
#include <com/Error.h>
#include <com/Variant.h>
#include <ui/WindowHook.h>

#include <QString>

namespace kxac90::Utility {

// Per instance: the answers computed once.
struct AccessLocation {
    bool exeKnown = false;
    QString exePath;
    bool folderKnown = false;
    QString folder;
    bool msainKnown = false;
    QString msainPath;
    bool typeLibKnown = false;  // Access 97: the registered type library
    QString typeLibPath;
};

QString AccessFolder();
QString Access9EXEPath();
// Access 97: the server path of Access.Application.8 (its LocalServer32 as
// written, environment strings expanded), "" when it is not registered.
QString Access8EXEPath();
QString MSAINPath();
QString AccessTypeLibPath();
// The build of MSACCESS.EXE (the fourth part of its version), 0 without one.
int32_t AccessBuild();
bool VerifySystemRequirements();

void ParseConnectString(const QString& connect, QString& connectionType, QString& databasePath);

QString ClassName(ui::HWND hwnd);
bool RelationshipsWindowIsOpen(ui::HWND hwndAccess);
bool ObjectIsOpen(com::IDispatch* accessApp, int32_t objectType, const QString& name);
ui::LRESULT NoPopupsHookProc(int nCode, ui::WPARAM wParam, ui::LPARAM lParam);
QString SetMsgBoxSound(const QString& sounds);
QString MapControlName(const QString& name);

bool Identical(const com::Variant& a, const com::Variant& b);
com::Variant GetAppDefinedProperty(com::IDispatch* properties, const QString& name, const com::Variant& defaultValue);
void SetAppDefinedFieldProperty(com::IDispatch* field, com::IDispatch* properties, const QString& name,
                                int32_t propertyType, const com::Variant& value, const com::Variant& defaultValue);
void SetAppDefinedQueryDefProperty(com::IDispatch* queryDef, com::IDispatch* properties, const QString& name,
                                   int32_t propertyType, const com::Variant& value,
                                   const com::Variant& defaultValue);
void SetAppDefinedTableDefProperty(com::IDispatch* tableDef, com::IDispatch* properties, const QString& name,
                                   int32_t propertyType, const com::Variant& value,
                                   const com::Variant& defaultValue);
QString GetDocDescription(com::IDispatch* document);
void SetDocDescription(com::IDispatch* document, const QString& description);
QString GetADPDescription(com::IDispatch* accessObject);
void SetADPDescription(com::IDispatch* accessObject, const QString& description);
void CopyDaoObjectProperties(com::IDispatch* source, com::IDispatch* target, const QString& exclude);
void CopyDaoDocumentProperties(com::IDispatch* workspace, com::IDispatch* source, com::IDispatch* target);

// Late-bound helpers of the driver: obj.member as an object (null for
// Nothing), the item of a collection (its Item member, by name or position).
com::ComPtr<com::IDispatch> object(const com::Variant& v);
com::ComPtr<com::IDispatch> member(com::IDispatch* obj, const QString& name);
com::ComPtr<com::IDispatch> item(com::IDispatch* collection, const com::Variant& index);
// The property `name` of a DAO Properties collection, or null when it has
// none (DAO's 3270, "property not found"): an absent property is an
// answer, not a failure, and costs no exception on this side. Any other
// failure throws as item() does.
com::ComPtr<com::IDispatch> findProperty(com::IDispatch* properties, const QString& name);
com::Variant value(com::IDispatch* obj, const QString& name);
// A read by late binding without arguments: a property get (VB's METHOD |
// PROPERTYGET too), neither a let nor a set.
bool isPlainRead(uint16_t flags, const com::DISPPARAMS* params);
// What Invoke answers for a get that raises -32749 "Undefined property.",
// given without raising: the result Empty, the exception information and
// the thread's error information as the raise leaves them. A scan asks
// every field and control for every property of its class, most of which
// do not apply to it; those answers cost no exception.
com::HRESULT answerUndefinedProperty(com::Variant* result, com::EXCEPINFO* info);
int32_t count(com::IDispatch* collection);
// The number VB's Err.Number shows: a VB run-time error's own number
// (3270 for 0x800A0CC6), any other code as it is.
int32_t errorNumber(const com::Error& e);

}  // namespace kxac90::Utility
