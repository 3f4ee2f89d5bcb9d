#pragma once
// The Script Control: the automation object (ProgID
// "MSScriptControl.ScriptControl") through which the system compiles and
// runs VBScript. It holds one engine; scripts added to it cannot create
// objects, open files or run text as code, and adding code never runs it.

#include "Engine.h"
#include <com/DispatchObject.h>

namespace script {

// The control's Error object: the last compile or run-time error.
struct KXSCRIPT_API IScriptError : com::IDispatch {
    static const com::IID& iid();
    // The VB error number (1025, 13, ...) for VBScript's errors, the full
    // HRESULT for others; 0 when there is no error.
    virtual int32_t Number() = 0;
    virtual QString Source() = 0;        // "Microsoft VBScript compilation error" / "... runtime error"
    virtual QString Description() = 0;
    virtual QString HelpFile() = 0;
    virtual int32_t HelpContext() = 0;
    virtual QString Text() = 0;          // the offending source line of a compile error
    virtual int32_t Line() = 0;          // 1-based line within the code that was added
    virtual int32_t Column() = 0;        // 0-based character position within that line
    virtual void Clear() = 0;
};

struct KXSCRIPT_API IScriptControl : com::IDispatch {
    static const com::IID& iid();
    virtual QString Language() = 0;
    // Only "VBScript" (any letter case) is accepted.
    virtual void SetLanguage(const QString& language) = 0;
    virtual int32_t Timeout() = 0;
    virtual void SetTimeout(int32_t milliseconds) = 0;
    virtual bool AllowUI() = 0;
    virtual void SetAllowUI(bool allow) = 0;
    virtual bool UseSafeSubset() = 0;
    virtual void SetUseSafeSubset(bool safe) = 0;
    virtual com::ComPtr<IScriptError> Error() = 0;
    virtual void AddObject(const QString& name, com::IDispatch* object, bool addMembers) = 0;
    // Compiles code: defines its procedures and global variables without
    // running any statement. A compile error raises and fills Error.
    virtual void AddCode(const QString& code) = 0;
    virtual com::Variant Eval(const QString& expression) = 0;
    virtual void ExecuteStatement(const QString& statement) = 0;
    // Runs a procedure; late-bound callers pass the arguments one by one.
    virtual com::Variant Run(const QString& procedureName, const std::vector<com::Variant>& parameters) = 0;
    // Run with the parameters given as one array (Empty or missing: none).
    virtual com::Variant RunWithArray(const QString& procedureName, const com::Variant& parameters) = 0;
    // Discards all code, variables and added objects.
    virtual void Reset() = 0;
};

class KXSCRIPT_API ScriptControl : public com::DispatchObject<ScriptControl, IScriptControl> {
public:
    ScriptControl();
    ~ScriptControl() override;

    static const com::InterfaceTable<IScriptControl>& dispatchTable();
    static const com::CLSID& clsid();

    QString Language() override { return m_language; }
    void SetLanguage(const QString& language) override;
    int32_t Timeout() override { return m_timeout; }
    void SetTimeout(int32_t milliseconds) override { m_timeout = milliseconds; }
    bool AllowUI() override { return m_allowUI; }
    void SetAllowUI(bool allow) override
    {
        m_allowUI = allow;
        m_engine.setUserInterface(allow);
    }
    bool UseSafeSubset() override { return m_safeSubset; }
    void SetUseSafeSubset(bool safe) override { m_safeSubset = safe; }
    com::ComPtr<IScriptError> Error() override;
    void AddObject(const QString& name, com::IDispatch* object, bool addMembers) override;
    void AddCode(const QString& code) override;
    com::Variant Eval(const QString& expression) override;
    void ExecuteStatement(const QString& statement) override;
    com::Variant Run(const QString& procedureName, const std::vector<com::Variant>& parameters) override;
    void Reset() override;

    // Late binding: Run takes any number of arguments after the name.
    com::HRESULT Invoke(com::DISPID dispIdMember, const com::IID& riid, com::LCID lcid, uint16_t wFlags,
                        com::DISPPARAMS* pDispParams, com::Variant* pVarResult, com::EXCEPINFO* pExcepInfo,
                        uint32_t* puArgErr) override;

    com::Variant RunWithArray(const QString& procedureName, const com::Variant& parameters) override;

private:
    template <class F>
    auto recording(F&& f) -> decltype(f());

    Engine m_engine;
    QString m_language;
    int32_t m_timeout = 10000;
    bool m_allowUI = true;
    bool m_safeSubset = false;
    com::ComPtr<IScriptError> m_error;
};

// Writes the registration of the Script Control class (ProgID, class id,
// this library as its in-process server) into the current registry root,
// so that com::createObject("MSScriptControl.ScriptControl") creates it.
KXSCRIPT_API com::HRESULT registerScriptControl();

}  // namespace script
