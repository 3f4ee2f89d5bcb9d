#pragma once
// Macro, MacroLines and MacroLine: an Access macro as the search sees it,
// made inside Access by the Dispatcher (Wrappers.h, AccessKind::Macro).
//
// Macro reads the macro's text (SaveAsText, Windows-1252 in a temporary
// file of the user's temporary folder, mode 0600, deleted on every path)
// into MacroLine objects held in a MacroLines list, and, whenever it leaves
// the update mode (changed or not), prints the lines into a text again and
// loads it back (LoadFromText), keeping the document's description and
// source-control status ("SccStatus") that the load would lose; a failed
// load puts both back, deletes the file and promotes the error. Update
// needs the project's exclusive lock and a macro Access does not show in a
// window. Name let renames it (behind the popup hook) and ends in Update.
//
// MacroLine keeps a block of the text (label, condition, action, comment,
// up to ten arguments) and offers the label, condition and comment, and
// each action argument under the name it has for the line's action (95
// argument properties, MacroArguments.h): text as stored, Yes/No as "Yes"
// and "No", coded arguments as entries of Access's value lists or names of
// Access's constants (through the exports by ordinal of the Access program
// and Macro.GetLocalizedString). A property the line's action lacks raises
// -32749 "Undefined property."; a value the code page cannot hold is
// refused with 5 and the old text kept; a coded value that no list entry
// or constant names raises -32767 and keeps the old text.
//
// MacroLines is the ordered list of a macro's lines: Add under a key
// (duplicate: 457), Count, Item by 1-based position (outside: 9) or by key
// (case-blind; missing: 5), NewEnum none; after TearDown its members raise
// 91.
//
// The Access 97 build: made by the companion library (create97) and
// initialised with the project, Access's Application and the name; every
// macro is a document of a database. Update needs no lock; the text goes
// back over the document with only its description kept; the value lists
// come from msain800.dll (type-42 string tables); a failed change of mode
// appends one entry to the journal (base/Journal.h) and keeps the lines and
// the resource library as the failure left them.
//
// Failures: every member promotes with its class and member name except the
// argument properties and Description, whose errors reach the caller as
// raised. Lifetime: the macro, its list and its lines hold each other until
// Dispose or a write-back tears the list down. Every member runs in its
// Access instance (462 after its end), on that instance's thread.

#include "../base/Build.h"
#include "CodeSupport.h"

#include <driverkit/InstanceGuard.h>

#include <com/DispatchObject.h>
#include <support/ResourceLib.h>

#include <array>

namespace kxac90 {

struct _MacroLines;
struct _Macro;

struct _MacroLine : com::IDispatch {
    static const com::IID& iid();
    virtual void Initialize(_Macro* Parent) = 0;
    virtual void TearDown() = 0;
    virtual QString Label() = 0;
    virtual void putLabel(const QString& value) = 0;
    virtual QString Condition() = 0;
    virtual void putCondition(const QString& value) = 0;
    virtual QString Action() = 0;
    virtual QString Comment() = 0;
    virtual void putComment(const QString& value) = 0;
    // The argument properties, by their row of MacroArguments.h.
    virtual com::Variant getRow(int32_t row) = 0;
    virtual void putRow(int32_t row, const com::Variant& value) = 0;
};

struct _MacroLines : com::IDispatch {
    static const com::IID& iid();
    virtual void Initialize(_Macro* Parent) = 0;
    virtual void TearDown() = 0;
    virtual void Add(_MacroLine* MacroLine, const QString& Name) = 0;
    virtual int32_t Count() = 0;
    virtual com::ComPtr<_MacroLine> Item(const com::Variant& Index) = 0;
    virtual com::ComPtr<com::IDispatch> NewEnum() = 0;
};

struct _Macro : com::IDispatch {
    static const com::IID& iid();
    virtual void Initialize(com::IDispatch* Project, com::IDispatch* Dispatcher, int32_t ProjectType,
                            const QString& Name) = 0;
    // The Access 97 build's Initialize (its type information names this one).
    virtual void Initialize(com::IDispatch* Parent, com::IDispatch* AccessApp, const QString& Name) = 0;
    virtual void putName(const QString& value) = 0;
    virtual QString Name() = 0;
    virtual QString Description() = 0;
    virtual void putDescription(const QString& value) = 0;
    virtual bool ShowLabel() = 0;
    virtual void putShowLabel(bool value) = 0;
    virtual bool ShowCondition() = 0;
    virtual void putShowCondition(bool value) = 0;
    virtual com::ComPtr<_MacroLines> Lines() = 0;
    virtual QString GetLocalizedString(int32_t ResourceID) = 0;
};

class MacroLine : public com::DispatchObject<MacroLine, _MacroLine> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void Initialize(_Macro* Parent) override;
    void TearDown() override;
    QString Label() override;
    void putLabel(const QString& value) override;
    QString Condition() override;
    void putCondition(const QString& value) override;
    QString Action() override;
    QString Comment() override;
    void putComment(const QString& value) override;
    com::Variant getRow(int32_t row) override;
    void putRow(int32_t row, const com::Variant& value) override;

    // For Macro: the loaders take a value still quoted, Text is the block.
    void LoadMacroName(const QString& text);
    void LoadCondition(const QString& text);
    void LoadAction(const QString& text);
    void LoadComment(const QString& text);
    void LoadArgument(const QString& text);
    QString Text();

    // The quoted form of the macro text and back.
    static QString Quote(const QString& text);
    static QString Unquote(const QString& text);

    // For tests: the stored slots.
    const std::array<QString, 10>& arguments() const { return m_arguments; }
    int argumentCount() const { return m_argumentCount; }

private:
    QString ReadBoolean(int index) const;
    void WriteBoolean(int index, const QString& text);
    QString ReadNumeric(int32_t actionNumber, int index);
    void WriteNumeric(int32_t actionNumber, int index, const QString& text);
    static QString ConstantName(const QString& enumName, const QString& value);
    static QString ConstantValue(const QString& enumName, const QString& name);

    driverkit::InstanceGuard m_guard;
    com::ComPtr<_Macro> m_parent;
    QString m_label, m_condition, m_action, m_comment;
    std::array<QString, 10> m_arguments;
    int m_argumentCount = 0;
};

class MacroLines : public com::DispatchObject<MacroLines, _MacroLines> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void Initialize(_Macro* Parent) override;
    void TearDown() override;
    void Add(_MacroLine* MacroLine, const QString& Name) override;
    int32_t Count() override;
    com::ComPtr<_MacroLine> Item(const com::Variant& Index) override;
    com::ComPtr<com::IDispatch> NewEnum() override;

private:
    struct Entry {
        QString key;
        com::ComPtr<_MacroLine> line;
    };
    std::vector<Entry>& lines();

    driverkit::InstanceGuard m_guard;
    com::ComPtr<_Macro> m_parent;
    std::optional<std::vector<Entry>> m_lines;
};

class Macro : public com::DispatchObject<Macro, _Macro, kxdrv::IObject> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void Initialize(com::IDispatch* Project, com::IDispatch* Dispatcher, int32_t ProjectType,
                    const QString& Name) override;
    void Initialize(com::IDispatch* Parent, com::IDispatch* AccessApp, const QString& Name) override;
    void putName(const QString& value) override;
    QString Name() override;
    QString Description() override;
    void putDescription(const QString& value) override;
    bool ShowLabel() override;
    void putShowLabel(bool value) override;
    bool ShowCondition() override;
    void putShowCondition(bool value) override;
    com::ComPtr<_MacroLines> Lines() override;
    QString GetLocalizedString(int32_t ResourceID) override;

    // IObject
    void SetMode(kxdrv::ModeConstants Mode) override;
    void Scan(const QString& ProjectName, const QString& ObjectName, bool ObjectIsUpdatable,
              const QString& ScanBufferName) override;
    void Reconstitute() override;
    void Dispose() override;

    // For tests.
    int32_t mode() const { return m_mode; }
    const QString& version() const { return m_version; }

    static com::ComPtr<com::IDispatch> create(com::IDispatch* project, com::IDispatch* dispatcher,
                                              int32_t projectType, const QString& name);
    // Access 97: a new wrapper, not initialised (the companion library's
    // kxac80_CreateMacro).
    static com::ComPtr<com::IDispatch> create97();

private:
    void setMode(int32_t mode);
    // The Access Application: the Dispatcher's, or (Access 97) the one
    // given to Initialize.
    com::ComPtr<com::IDispatch> application();
    // The macro's project type (Access 97: always a database).
    int32_t projectType() const { return k97 ? int32_t(kProjectTypeDatabase) : m_projectType; }
    void writeBack(com::IDispatch* app);
    void read(com::IDispatch* app, int32_t mode);
    com::ComPtr<com::IDispatch> document(com::IDispatch* app);
    void closeResources();

    driverkit::InstanceGuard m_guard;
    com::ComPtr<com::IDispatch> m_project;
    com::ComPtr<com::IDispatch> m_dispatcher;
    com::ComPtr<com::IDispatch> m_application;  // Access 97
    int32_t m_projectType = 0;
    QString m_name;
    QString m_version;
    int32_t m_columnsShown = 0;
    com::ComPtr<_MacroLines> m_lines;
    int32_t m_mode = kxdrv::kxModeIdle;
    com::ComPtr<zkcom::IResourceLib> m_resources;
};

// Adds the macro classes to the type library.
void addMacroTypes(driverkit::LibraryBuilder& builder);

}  // namespace kxac90
