#include "WScript.h"

#include <com/DispatchObject.h>
#include <script/Engine.h>

#include <QFileInfo>
#include <cstdio>

namespace kxscript {

using com::Variant;

namespace {

// WScript.Arguments: Count, Length, Item(i) (the default member, counted
// from 0) and For Each.
class Arguments : public script::AutoObject {
public:
    explicit Arguments(QStringList args) : m_args(std::move(args))
    {
        member(QStringLiteral("Item"), 0, [this](auto& a, uint16_t, const Variant* put) -> Variant {
            if (put) script::raise(script::errIllegalAssignment);
            argCount(a, 1, 1);
            int32_t i = com::vb::CLng(a[0]);
            if (i < 0 || i >= m_args.size()) script::raise(script::errSubscript);
            return Variant(m_args[i]);
        });
        auto count = [this](auto& a, uint16_t, const Variant* put) -> Variant {
            if (put) script::raise(script::errIllegalAssignment);
            argCount(a, 0, 0);
            return Variant::i4(static_cast<int32_t>(m_args.size()));
        };
        member(QStringLiteral("Count"), 1, count);
        member(QStringLiteral("Length"), 2, count);
        member(QStringLiteral("_NewEnum"), com::DISPID_NEWENUM, [this](auto&, uint16_t, const Variant*) -> Variant {
            std::vector<Variant> items;
            for (const QString& s : m_args) items.emplace_back(s);
            return Variant(static_cast<com::IUnknown*>(com::makeVariantEnumerator(std::move(items)).get()));
        });
    }

private:
    QStringList m_args;
};

QString echoText(const Variant& v)
{
    const Variant& d = v.deref();
    if (d.isNull()) return QStringLiteral("Null");
    if (d.isEmpty()) return QString();
    if (d.vt() == com::VT_BSTR) return d.bstrVal();
    return com::vb::CStr(d);
}

}  // namespace

WScript::WScript(QString scriptPath, QStringList arguments)
    : m_path(std::move(scriptPath)), m_arguments(com::make<Arguments>(std::move(arguments)))
{
    member(QStringLiteral("Echo"), 1, [](auto& a, uint16_t, const Variant*) -> Variant {
        QStringList parts;
        for (const Variant& v : a) parts << echoText(v);
        QByteArray line = parts.join(QLatin1Char(' ')).toUtf8() + '\n';
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
        std::fflush(stdout);
        return Variant();
    });
    member(QStringLiteral("Arguments"), 2, [this](auto& a, uint16_t, const Variant*) -> Variant {
        argCount(a, 0, 0);
        return Variant(m_arguments.get());
    });
    member(QStringLiteral("Quit"), 3, [](auto& a, uint16_t, const Variant*) -> Variant {
        argCount(a, 0, 1);
        int code = a.empty() || a[0].isMissing() ? 0 : com::vb::CLng(a[0]);
        throw script::QuitRequest{code};
    });
    member(QStringLiteral("ScriptName"), 4, [this](auto& a, uint16_t, const Variant*) -> Variant {
        argCount(a, 0, 0);
        return Variant(QFileInfo(m_path).fileName());
    });
    member(QStringLiteral("ScriptFullName"), 5, [this](auto& a, uint16_t, const Variant*) -> Variant {
        argCount(a, 0, 0);
        return Variant(QFileInfo(m_path).absoluteFilePath());
    });
    member(QStringLiteral("Name"), 0, [](auto& a, uint16_t, const Variant*) -> Variant {
        argCount(a, 0, 0);
        return Variant(QStringLiteral("Kestrix Script Host"));
    });
}

}  // namespace kxscript
