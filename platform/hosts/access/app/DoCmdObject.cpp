#include "DoCmdObject.h"

#include "AccessError.h"
#include "Designer.h"
#include "Modules.h"
#include "com/VbErrors.h"

using namespace Qt::StringLiterals;

namespace acc {

namespace {

bool is(const QString& a, const char16_t* b) { return a.compare(QStringView(b), Qt::CaseInsensitive) == 0; }

int intArg(const com::Variant& v, int fallback)
{
    if (v.isEmpty()) return fallback;
    com::Variant n;
    if (com::FAILED(v.changeType(n, com::VT_I4))) throw com::vbError(13);
    return n.i4Val();
}

QString textArg(const com::Variant& v)
{
    com::Variant s;
    if (v.isEmpty() || com::FAILED(v.changeType(s, com::VT_BSTR))) throw com::vbError(13);
    return s.bstrVal();
}

class DoCmdObject : public DynamicObject {
public:
    explicit DoCmdObject(std::shared_ptr<AppState> s) : DynamicObject(std::move(s)) {}

protected:
    bool hasMember(const QString& name) override
    {
        for (const char16_t* n : {u"OpenForm", u"OpenReport", u"OpenModule", u"Close", u"Rename"})
            if (is(name, n)) return true;
        return false;
    }
    com::Variant member(const QString& name, Call, const std::vector<com::Variant>& args, const com::Variant&) override
    {
        AppState& s = *m_state;
        if (is(name, u"OpenForm")) {
            const int view = intArg(arg(args, 1), 0);
            if (view != 0 && view != 1) throw missingMember(u"OpenForm"_s);  // other views are not offered
            designer::open(s, u"Form"_s, textArg(arg(args, 0)), view == 0);
        } else if (is(name, u"OpenReport")) {
            designer::open(s, u"Report"_s, textArg(arg(args, 0)), false);
        } else if (is(name, u"OpenModule")) {
            const QString module = textArg(arg(args, 0));
            const QString procedure = arg(args, 1).isEmpty() ? QString() : textArg(arg(args, 1));
            const auto m = modules::open(s, module);
            if (!procedure.isEmpty()) m->code.procStartLine(procedure, hostcode::ProcKindProc);  // 35 when unknown
        } else if (is(name, u"Close")) {
            const int type = intArg(arg(args, 0), -1);
            if (type == -1) return {};  // the active window: none is active here
            if (type == 5) {
                const int save = intArg(arg(args, 2), 0);
                if (save < 0 || save > 2) throw accessError(2101);
                modules::close(s, textArg(arg(args, 1)), save);
                return {};
            }
            const QString kind = designer::kindOfType(type);
            if (kind.isEmpty()) throw missingMember(u"Close"_s);
            const int save = intArg(arg(args, 2), 0);
            if (save < 0 || save > 2) throw accessError(2101);
            designer::close(s, kind, textArg(arg(args, 1)), save);
        } else if (is(name, u"Rename")) {
            const QString kind = designer::kindOfType(intArg(arg(args, 1), -1));
            if (kind.isEmpty()) throw missingMember(u"Rename"_s);
            designer::rename(s, kind, textArg(arg(args, 0)), textArg(arg(args, 2)));
        }
        return {};
    }
};

}  // namespace

com::ComPtr<com::IDispatch> makeDoCmd(const std::shared_ptr<AppState>& state) { return makeDynamic<DoCmdObject>(state); }

}  // namespace acc
