// GlobalObject: the script engine that checks the read, write and count
// scripts of interface properties.
//
// A script is compiled as the body of a fixed procedure of its kind; adding
// code to the Script Control compiles it and runs nothing, so checking a
// downloaded script is safe. The names in the frames (Object, Index,
// Value) only make the body compile; the search engine hands the host
// object and the values to a script under its own names when it runs it.

#include "GlobalObject.h"

#include <com/ClassFactory.h>
#include <com/LateBound.h>
#include <zkhandler.h>

#include <QStringList>

namespace kxlib {

namespace {

constexpr char16_t kClass[] = u"GlobalObject";

struct Frame {
    QStringList before;
    QString after;
};

// The frame of each script kind; the number of lines before the script is
// the offset of its line numbers.
const Frame* frameOf(ScriptTypeConstants type)
{
    static const Frame frames[] = {
        {{QStringLiteral("Function Value(p())"), QStringLiteral("Set Object=p(0)"), QStringLiteral("Index=p(1)")},
         QStringLiteral("End Function")},
        {{QStringLiteral("Sub SetValue(p())"), QStringLiteral("Set Object = p(0)"), QStringLiteral("Index=p(1)"),
          QStringLiteral("Value=p(2)")},
         QStringLiteral("End Sub")},
        {{QStringLiteral("Function Count(p())"), QStringLiteral("Set Object=p(0)")}, QStringLiteral("End Function")},
    };
    if (type < kxScriptType_Min || type > kxScriptType_Max) return nullptr;
    return &frames[type];
}

// One of the engine's version numbers in decimal; none when it cannot be
// evaluated.
std::optional<QString> evalNumber(com::IDispatch* control, const QString& expression)
{
    try {
        com::Variant value = com::call(control, QStringLiteral("Eval"), com::Variant(expression));
        com::Variant number;
        if (com::FAILED(value.changeType(number, com::VT_I4))) return std::nullopt;
        return QString::number(number.i4Val());
    } catch (const com::Error&) {
        return std::nullopt;
    }
}

}  // namespace

com::ComPtr<com::IDispatch> GlobalObject::scriptControl()
{
    if (!m_scriptControl) {
        auto control = com::createObject(QStringLiteral("MSScriptControl.ScriptControl"));
        com::putProperty(control.get(), QStringLiteral("Language"), com::Variant(QStringLiteral("VBScript")));
        m_scriptControl = control;
    }
    return m_scriptControl;
}

bool GlobalObject::ValidateScript(ScriptTypeConstants ScriptType, const QString& Script, QString& ErrMsg,
                                  int32_t& ErrLine, int32_t& ErrColumn, QString& ErrText)
{
    return zkhandler::guard(kClass, u"ValidateScript", [&] {
        QString text;
        int32_t offset = 0;
        if (const Frame* frame = frameOf(ScriptType)) {
            text = (frame->before + QStringList{Script, frame->after}).join(QStringLiteral("\r\n"));
            offset = static_cast<int32_t>(frame->before.size());
        }
        auto control = KX_CALL(scriptControl());
        KX_CALL(com::call(control.get(), QStringLiteral("Reset")));
        try {
            com::call(control.get(), QStringLiteral("AddCode"), com::Variant(text));
        } catch (const com::Error&) {
            com::Variant error = KX_CALL(com::getProperty(control.get(), QStringLiteral("Error")));
            com::IDispatch* e = error.dispatchVal();
            ErrLine = com::vb::CLng(KX_CALL(com::getProperty(e, QStringLiteral("Line")))) - offset;
            ErrColumn = com::vb::CLng(KX_CALL(com::getProperty(e, QStringLiteral("Column"))));
            ErrMsg = com::vb::CStr(KX_CALL(com::getProperty(e, QStringLiteral("Description"))));
            ErrText = com::vb::CStr(KX_CALL(com::getProperty(e, QStringLiteral("Text"))));
            KX_CALL(com::call(control.get(), QStringLiteral("Reset")));
            return false;
        }
        KX_CALL(com::call(control.get(), QStringLiteral("Reset")));
        return true;
    });
}

QString GlobalObject::ScriptEngineVersion()
{
    return zkhandler::guard(kClass, u"ScriptEngineVersion", [&] {
        if (!m_engineVersion) {
            com::ComPtr<com::IDispatch> control;
            try {
                control = scriptControl();
            } catch (const com::Error&) {
                // No engine: every part stays unknown.
            }
            const auto part = [&](const char* name) {
                return control ? evalNumber(control.get(), QString::fromLatin1(name)) : std::nullopt;
            };
            QString version = QStringLiteral("?.?.?");
            if (const auto major = part("ScriptEngineMajorVersion")) {
                version = *major + QStringLiteral(".?.?");
                if (const auto minor = part("ScriptEngineMinorVersion")) {
                    version = *major + QLatin1Char('.') + *minor + QStringLiteral(".?");
                    if (const auto build = part("ScriptEngineBuildVersion"))
                        version = *major + QLatin1Char('.') + *minor + QLatin1Char('.') + *build;
                }
            }
            m_engineVersion = version;
        }
        return *m_engineVersion;
    });
}

}  // namespace kxlib
