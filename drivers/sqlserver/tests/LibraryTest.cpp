// The driver's type library and class table, written out whole and compared
// with the text each build has always made (tests/library/<project>.txt):
// every type in order with its id, flags and documentation, every member
// with its id, kind, parameters and types, every implemented interface and
// every registered class. Stored documents, the platform interfaces made
// from the library and the objects' late-bound callers all depend on these;
// a change shows here line by line. When a change is meant, the test writes
// the library's present text beside its own output for review.
#include "BuildCases.h"

#include <Library.h>

#include <com/TypeInfo.h>
#include <com/Variant.h>

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Lower-case digits without padding, so 16 becomes 0x10. Callers cast signed member ids to
// uint32_t first, which shows an id of -4 as 0xfffffffc.
QString hex(uint32_t n) { return u"0x"_s + QString::number(n, 16); }

// An empty text still shows, as a bare pair of quotes, so a member without documentation differs
// from one that has some.
QString quoted(const QString& s) { return u'"' + s + u'"'; }

// A declared type: its variant type, what a pointer or array holds, the
// name of the description a user-defined type refers to.
QString typeText(com::ITypeInfo* owner, const com::TYPEDESC& t)
{
    // The type's number comes first and what it holds follows in brackets, by recursion. With the
    // standard variant numbers a pointer to a long reads 26(3).
    QString out = QString::number(t.vt);
    if (t.lptdesc) out += u'(' + typeText(owner, *t.lptdesc) + u')';
    // An array shows its element type, then lower bound and element count for each dimension. Ten
    // longs counted from 0 read [3 0:10]; the second number is a count, not an upper bound.
    if (t.lpadesc) {
        out += u'[' + typeText(owner, t.lpadesc->tdescElem);
        for (const com::SAFEARRAYBOUND& b : t.lpadesc->rgbounds)
            out += u' ' + QString::number(b.lLbound) + u':' + QString::number(b.cElements);
        out += u']';
    }
    // A type reference has meaning only in the type info that declares it, which is why owner is
    // passed down the recursion unchanged. The library's name is put before the type's, so two
    // types of one name from different libraries stay apart. A reference that can't be resolved
    // leaves a question mark.
    if (t.vt == com::VT_USERDEFINED) {
        com::ComPtr<com::ITypeInfo> ref;
        QString name = u"?"_s;
        if (owner->GetRefTypeInfo(t.hreftype, ref.put()) == com::S_OK && ref) {
            ref->GetDocumentation(com::MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
            com::ComPtr<com::ITypeLib> lib;
            uint32_t index = 0;
            QString libName;
            if (ref->GetContainingTypeLib(lib.put(), &index) == com::S_OK && lib)
                lib->GetDocumentation(-1, &libName, nullptr, nullptr, nullptr);
            name = libName + u'.' + name;
        }
        out += u'<' + name + u'>';
    }
    return out;
}

QString elementText(com::ITypeInfo* owner, const com::ELEMDESC& e)
{
    QString out = typeText(owner, e.tdesc);
    // Flags of zero are left out altogether. An optional long input with default 5 reads "3 flags
    // 0x31 default 3:5", with the standard flag values.
    if (e.paramdesc.wParamFlags) out += u" flags "_s + hex(e.paramdesc.wParamFlags);
    // The default value has meaning only when this flag is set. Its variant type is written beside
    // it, so a long 0 and a string "0" do not look alike.
    if (e.paramdesc.wParamFlags & com::PARAMFLAG_FHASDEFAULT)
        out += u" default "_s + QString::number(e.paramdesc.varDefaultValue.vt()) + u':' +
               com::vb::CStr(e.paramdesc.varDefaultValue);
    return out;
}

// The restricted members a dual interface takes from IUnknown and
// IDispatch, which every one of them repeats: counted, not written.
bool inherited(const com::FUNCDESC& d)
{
    // Both tests are needed: the restricted flag, and an id from 0x60000000 up to but not
    // including 0x60020000. The casts make negative ids large unsigned numbers, which fall above
    // the range.
    return (d.wFuncFlags & com::FUNCFLAG_FRESTRICTED) && uint32_t(d.memid) >= 0x60000000u &&
           uint32_t(d.memid) < 0x60020000u;
}

// Writes functions, then variables, then implemented interfaces, each in index order. That order
// is part of the compared text, so moving a member counts as a change. The same code serves an
// interface and its vtable twin, with a deeper indent for the twin.
void writeMembers(QTextStream& out, com::ITypeInfo* info, const com::TYPEATTR& attr, const QString& indent)
{
    int base = 0;
    for (uint32_t f = 0; f < attr.cFuncs; ++f) {
        const com::FUNCDESC* d = nullptr;
        // A member that can't be read still gets a line of its own, and the rest of the type is
        // written as usual.
        if (info->GetFuncDesc(f, &d) != com::S_OK || !d) {
            out << indent << "function " << f << " unreadable\n";
            continue;
        }
        if (inherited(*d)) {
            ++base;
            // Each descriptor obtained is given back on this early path as well as at the end of
            // the loop body, after the last use of its fields.
            info->ReleaseFuncDesc(d);
            continue;
        }
        // The exchange writes the count and sets it back to zero, so a run of inherited members is
        // reported once, ahead of the next member written. Three from IUnknown and four from
        // IDispatch give "inherited functions 7".
        if (base) out << indent << "inherited functions " << std::exchange(base, 0) << '\n';
        QString names[64];
        uint32_t count = 0;
        info->GetNames(d->memid, names, 64, &count);
        QString doc;
        uint32_t help = 0;
        info->GetDocumentation(d->memid, nullptr, &doc, &help, nullptr);
        out << indent << "function " << hex(uint32_t(d->memid)) << ' ' << names[0] << " invoke " << d->invkind
            << " kind " << d->funckind << " call " << d->callconv << " vft " << d->oVft << " optional "
            << d->cParamsOpt << " flags " << hex(d->wFuncFlags) << " help " << help << ' ' << quoted(doc)
            << " returns " << elementText(info, d->elemdescFunc) << '\n';
        // names[0] is the member itself, so parameter p is names[p + 1]. When count is 2,
        // parameter 0 has a name and parameter 1 is written as a question mark.
        for (int16_t p = 0; p < d->cParams; ++p)
            out << indent << "  param " << (uint32_t(p + 1) < count ? names[p + 1] : u"?"_s) << ' '
                << elementText(info, d->lprgelemdescParam[size_t(p)]) << '\n';
        info->ReleaseFuncDesc(d);
    }
    for (uint32_t v = 0; v < attr.cVars; ++v) {
        const com::VARDESC* d = nullptr;
        if (info->GetVarDesc(v, &d) != com::S_OK || !d) {
            out << indent << "variable " << v << " unreadable\n";
            continue;
        }
        QString name, doc;
        info->GetDocumentation(d->memid, &name, &doc, nullptr, nullptr);
        out << indent << "variable " << hex(uint32_t(d->memid)) << ' ' << name << " kind " << d->varkind
            << " flags " << hex(d->wVarFlags) << ' ' << quoted(doc) << " type " << elementText(info, d->elemdescVar);
        // Constants, such as the members of an enumeration, carry a value; it is written with its
        // variant type.
        if (d->lpvarValue) out << " value " << d->lpvarValue->vt() << ':' << com::vb::CStr(*d->lpvarValue);
        out << '\n';
        info->ReleaseVarDesc(d);
    }
    for (uint32_t i = 0; i < attr.cImplTypes; ++i) {
        com::HREFTYPE ref = 0;
        int32_t flags = 0;
        info->GetRefTypeOfImplType(i, &ref);
        info->GetImplTypeFlags(i, &flags);
        com::ComPtr<com::ITypeInfo> implemented;
        QString name = u"?"_s;
        if (info->GetRefTypeInfo(ref, implemented.put()) == com::S_OK && implemented)
            implemented->GetDocumentation(com::MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
        out << indent << "implements " << name << " flags " << hex(uint32_t(flags)) << '\n';
    }
}

QString libraryText(com::ITypeLib* lib)
{
    QString text;
    QTextStream out(&text);
    // The attribute block belongs to the library and goes back through ReleaseTLibAttr once its
    // line is written.
    const com::TLIBATTR* libAttr = nullptr;
    lib->GetLibAttr(&libAttr);
    QString name, doc;
    // Index -1 asks for the library's own name and documentation; from 0 up the index means a
    // type.
    lib->GetDocumentation(-1, &name, &doc, nullptr, nullptr);
    out << "library " << name << ' ' << libAttr->guid.toString() << ' ' << libAttr->wMajorVerNum << '.'
        << libAttr->wMinorVerNum << " flags " << hex(libAttr->wLibFlags) << ' ' << quoted(doc) << '\n';
    lib->ReleaseTLibAttr(libAttr);
    for (uint32_t i = 0; i < lib->GetTypeInfoCount(); ++i) {
        com::ComPtr<com::ITypeInfo> info;
        lib->GetTypeInfo(i, info.put());
        const com::TYPEATTR* attr = nullptr;
        info->GetTypeAttr(&attr);
        QString typeName, typeDoc;
        uint32_t help = 0;
        lib->GetDocumentation(int32_t(i), &typeName, &typeDoc, &help, nullptr);
        out << "type " << i << ' ' << typeName << " kind " << attr->typekind << ' ' << attr->guid.toString()
            << " flags " << hex(attr->wTypeFlags) << " version " << attr->wMajorVerNum << '.' << attr->wMinorVerNum
            << " vft " << attr->cbSizeVft << " help " << help << ' ' << quoted(typeDoc) << '\n';
        writeMembers(out, info.get(), *attr, u"  "_s);
        // A dual interface's vtable twin.
        if (attr->typekind == com::TKIND_DISPATCH && (attr->wTypeFlags & com::TYPEFLAG_FDUAL)) {
            // A dual interface has two descriptions, one for dispatch and one for its vtable. This
            // special index leads from the first to the second, whose members are written too
            // because its function signatures can differ.
            com::HREFTYPE ref = 0;
            com::ComPtr<com::ITypeInfo> twin;
            if (info->GetRefTypeOfImplType(com::IMPLTYPE_DUALTWIN, &ref) == com::S_OK &&
                info->GetRefTypeInfo(ref, twin.put()) == com::S_OK && twin) {
                const com::TYPEATTR* twinAttr = nullptr;
                twin->GetTypeAttr(&twinAttr);
                out << "  twin kind " << twinAttr->typekind << ' ' << twinAttr->guid.toString() << " flags "
                    << hex(twinAttr->wTypeFlags) << " vft " << twinAttr->cbSizeVft << '\n';
                writeMembers(out, twin.get(), *twinAttr, u"    "_s);
                twin->ReleaseTypeAttr(twinAttr);
            }
        }
        info->ReleaseTypeAttr(attr);
    }
    // A QTextStream over a string has no buffer of its own to flush, so text is already complete
    // here.
    return text;
}

QString classTableText()
{
    QString text;
    QTextStream out(&text);
    // The table's own order is kept. An entry without a classId function is written with "id none"
    // instead of being called.
    for (const com::ClassEntry& e : kxsq70::classTable())
        out << "class " << e.clsid << ' ' << e.progId << ' ' << quoted(QString::fromLatin1(e.description)) << ' '
            << e.threadingModel << " id " << (e.classId ? e.classId().toString() : u"none"_s) << '\n';
    return text;
}

TEST(SqlLibrary, TheTypeLibraryAndClassTableAreTheBuildsOwnTypeForType)
{
    const QString project = kxsq70test::projectName();
    const QString actual = libraryText(kxsq70::typeLibrary().get()) + classTableText();
    QFile expected(QStringLiteral(KXSQ_TESTS_DIR) + u"/library/"_s + project + u".txt"_s);
    // A missing expected file reads as empty text, so the comparison fails and the library's
    // present text is written out below.
    const QString expectedText =
        expected.open(QIODevice::ReadOnly) ? QString::fromUtf8(expected.readAll()) : QString();
    if (actual != expectedText) {
        // The text goes to the test's temporary directory under the project's name; the expected
        // file is not touched.
        const QString written = QDir(QString::fromStdString(testing::TempDir())).filePath(project + u".txt"_s);
        QFile out(written);
        if (out.open(QIODevice::WriteOnly)) out.write(actual.toUtf8());
        const QStringList a = actual.split(u'\n'), e = expectedText.split(u'\n');
        // Counts equal lines from 0, and the message adds 1. If one text is the start of the
        // other, the loop stops at the shorter one's end and the message shows an empty line for
        // that side.
        qsizetype first = 0;
        while (first < a.size() && first < e.size() && a[first] == e[first]) ++first;
        ADD_FAILURE() << "the library differs from " << expected.fileName().toStdString() << " at line "
                      << first + 1 << ":\n  expected: " << (first < e.size() ? e[first] : QString()).toStdString()
                      << "\n  actual:   " << (first < a.size() ? a[first] : QString()).toStdString()
                      << "\nthe whole text is in " << written.toStdString();
    }
}

}  // namespace
