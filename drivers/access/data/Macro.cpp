/*
 * Turns an Access macro into objects that can be edited and puts it back: Access saves the macro
 * as text, the text becomes a list of MacroLine objects, and the edited list is written as text
 * that Access loads over the macro. Macro drives this by its mode: entering Read or Update reads,
 * leaving Update writes, and Idle does neither. MacroLines keeps the lines in text order, and a
 * line offers its arguments as properties that depend on its action. The list and the lines hold
 * counted references to their macro, a cycle that TearDown has to break. Arguments with a value
 * list also need the resource library that the macro opens while reading.
 */
#include "Macro.h"

#include "CodeIds.h"
#include "MacroArguments.h"

#include "../base/Library.h"
#include "../base/Journal.h"
#include "../base/Utility.h"

#include <driverkit/Library.h>
#include <driverkit/Refusal.h>
#include <driverkit/RowInterface.h>

#include <access/app/AccessHost.h>
#include <access/app/MacroTextLines.h>
#include <com/LateBound.h>
#include <os/Ansi.h>
#include <os/Library.h>
#include <support/GlobalUtility.h>
#include <support/Member.h>
#include <support/TypeInfo.h>
#include <support/TypeLib.h>

#include <QFile>

using namespace Qt::StringLiterals;
namespace vb = com::vb;

namespace kxac90 {

namespace {

constexpr char16_t kMacro[] = u"Macro";
constexpr char16_t kMacroLine[] = u"MacroLine";
constexpr char16_t kMacroLines[] = u"MacroLines";
// The two constants are equal but belong to different enumerations: acMacro is Access's object
// type, passed to SaveAsText, LoadFromText and Rename, while dbLong is the DAO data type of the
// SccStatus property.
constexpr int32_t acMacro = 4;
constexpr int32_t dbLong = 4;
const QByteArray kCrLf = "\r\n";

// An Access export by ordinal, bound at its first call inside Access.
int32_t callExport(uint16_t ordinal, int32_t action, int32_t argument)
{
    // GetModuleHandle finds only a module already loaded in this process, so outside msaccess.exe
    // the handle is null and the call ends in error 453. The address is looked up at each call;
    // nothing is kept between calls.
    const auto handle = os::GetModuleHandle(u"msaccess.exe"_s);
    const auto fn = handle ? reinterpret_cast<acc::AccessArgumentExport>(os::GetProcAddress(handle, ordinal)) : nullptr;
    if (!fn) throw com::vbError(453);  // Can't find DLL entry point
    return fn(action, argument);
}

// A value of the macro text must survive the system code page.
void requireAnsi(const QString& text)
{
    if (!os::isAnsiRepresentable(text)) throw com::vbError(5);
}

// Takes out U+0020 only; tabs and other white space stay. WriteNumeric applies it to both sides of
// its comparison, so "Read Only" and "readonly" can meet.
QString removeBlanks(QString text) { return text.remove(u' '); }

com::ComPtr<zkcom::IGlobalUtility> globalUtility() { return com::make<zkcom::GlobalUtility>(); }

// A new temporary file of the user's temporary folder, deleted with this
// object, whatever happens.
class TemporaryFile {
public:
    TemporaryFile()
    {
        const auto utility = globalUtility();
        m_path = utility->GetTempFileName(utility->GetTempPath());
    }
    // Windows does not delete a file that is still open, so a QFile on this path must be closed
    // before this object goes. The users below declare the QFile later or in an inner block for
    // that.
    ~TemporaryFile() { QFile::remove(m_path); }
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

}  // namespace

// ---- MacroLine ----

const com::IID& _MacroLine::iid()
{
    static const com::IID id = driverkit::guidOf(code::kMacroLineIds.iid);
    return id;
}

const com::CLSID& MacroLine::classId()
{
    static const com::CLSID id = driverkit::guidOf(code::kMacroLineIds.clsid);
    return id;
}

const com::InterfaceDescription& MacroLine::dispatchTable()
{
    // Built once, at the first call. A getter and its putter must share one DISPID, so only the
    // second of a pair moves id on: Label has 0x68030000, Condition ends in 1, the read-only
    // Action in 2, Comment in 3. Moving a row renumbers those after it and breaks callers bound to
    // the numbers.
    static const auto table = [] {
        using I = _MacroLine;
        driverkit::RowInterface<I> t(u"_MacroLine"_s);
        t.library(&typeLibrary);
        t.method(u"Initialize"_s, 0x60030000, &I::Initialize, {u"Parent"_s});
        t.method(u"TearDown"_s, 0x60030001, &I::TearDown);
        com::DISPID id = 0x68030000;
        t.propget(u"Label"_s, id, &I::Label);
        t.propput(u"Label"_s, id++, &I::putLabel);
        t.propget(u"Condition"_s, id, &I::Condition);
        t.propput(u"Condition"_s, id++, &I::putCondition);
        t.propget(u"Action"_s, id++, &I::Action);
        t.propget(u"Comment"_s, id, &I::Comment);
        t.propput(u"Comment"_s, id++, &I::putComment);
        const auto& rows = code::argumentProperties();
        // The argument rows follow Comment, so row 0 gets 0x68030004. The row number registered
        // here is the one getRow and putRow take, and they index the same argumentProperties list
        // with it.
        for (size_t row = 0; row < rows.size(); ++row) {
            t.rowGet(rows[row].name, id, com::VT_BSTR, int32_t(row));
            t.rowPut(rows[row].name, id++, com::VT_BSTR, int32_t(row));
        }
        return t;
    }();
    return table;
}

// Writes a value in the form of the macro text. Backslash and double quote get a backslash before
// them, and a code below 32 becomes a backslash with three octal digits: a line feed, 10, gives
// 10/64 = 0, 10/8 = 1, 10%8 = 2, so \012. The text file is divided into lines, and a raw line
// break inside a value would split it.
QString MacroLine::Quote(const QString& text)
{
    QString out = u"\""_s;
    for (QChar c : text) {
        const ushort code = c.unicode();
        if (c == u'\\')
            out += u"\\\\"_s;
        else if (c == u'"')
            out += u"\\\""_s;
        else if (code < 32)
            out += u'\\' + QString::number(code / 64) + QString::number((code / 8) % 8) + QString::number(code % 8);
        else
            out += c;
    }
    return out + u'"';
}

// The reverse of Quote. The first and last characters are dropped without a look at what they are,
// so the caller must pass the value with its quotes; fewer than two characters give an empty text.
QString MacroLine::Unquote(const QString& text)
{
    if (text.size() < 2) return QString();
    const QString inner = text.mid(1, text.size() - 2);
    // A position past the end counts as 0 and a character that is no digit as -1; the max below
    // keeps such a sum from going under 0.
    const auto digit = [&](qsizetype i) { return i < inner.size() ? inner[i].digitValue() : 0; };
    QString out;
    for (qsizetype i = 0; i < inner.size(); ++i) {
        // A backslash as the very last character has nothing to escape and is kept as it stands.
        if (inner[i] != u'\\' || i + 1 >= inner.size()) {
            out += inner[i];
            continue;
        }
        // Quote escapes only codes below 32, whose first octal digit is 0, so a 0 after the
        // backslash marks the octal form. \012 gives 0*64 + 1*8 + 2 = 10, and i skips the three
        // digits; the loop itself steps over the backslash.
        if (inner[i + 1] == u'0') {
            out += QChar(ushort(std::max(0, digit(i + 1) * 64 + digit(i + 2) * 8 + digit(i + 3))));
            i += 3;
        } else {
            out += inner[i + 1];
            ++i;
        }
    }
    return out;
}

// The reference is counted: macro, list and line then hold one another until TearDown lets go.
// ReadNumeric and WriteNumeric reach the macro's string tables through it.
void MacroLine::Initialize(_Macro* Parent)
{
    m_guard.run([&] { zkhandler::guard(kMacroLine, u"Initialize", [&] { m_parent = com::ComPtr<_Macro>(Parent); }); });
}

void MacroLine::TearDown()
{
    m_guard.run([&] { zkhandler::guard(kMacroLine, u"TearDown", [&] { m_parent = nullptr; }); });
}

QString MacroLine::Label()
{
    return m_guard.run([&] { return m_label; });
}
// The check comes before the assignment, so a refused text leaves the old label in place. It is
// needed because writeBack converts the whole macro to the system code page, where other
// characters would be lost.
void MacroLine::putLabel(const QString& value)
{
    m_guard.run([&] {
        requireAnsi(value);
        m_label = value;
    });
}
QString MacroLine::Condition()
{
    return m_guard.run([&] { return m_condition; });
}
void MacroLine::putCondition(const QString& value)
{
    m_guard.run([&] {
        requireAnsi(value);
        m_condition = value;
    });
}
QString MacroLine::Action()
{
    return m_guard.run([&] { return m_action; });
}
QString MacroLine::Comment()
{
    return m_guard.run([&] { return m_comment; });
}
void MacroLine::putComment(const QString& value)
{
    m_guard.run([&] {
        requireAnsi(value);
        m_comment = value;
    });
}

// The Load methods take a value as it stands in the macro text, with quotes and escapes. They skip
// requireAnsi because read has decoded that text from the system code page. The text calls the
// label MacroName.
void MacroLine::LoadMacroName(const QString& text)
{
    zkhandler::guard(kMacroLine, u"LoadMacroName", [&] { m_label = Unquote(text); });
}
void MacroLine::LoadCondition(const QString& text)
{
    zkhandler::guard(kMacroLine, u"LoadCondition", [&] { m_condition = Unquote(text); });
}
void MacroLine::LoadAction(const QString& text)
{
    zkhandler::guard(kMacroLine, u"LoadAction", [&] { m_action = Unquote(text); });
}
void MacroLine::LoadComment(const QString& text)
{
    zkhandler::guard(kMacroLine, u"LoadComment", [&] { m_comment = Unquote(text); });
}
// Arguments carry no name or number in the text; their order decides the slot. The first goes to
// slot 0, and one more than the array holds raises error 9 before anything is stored.
void MacroLine::LoadArgument(const QString& text)
{
    zkhandler::guard(kMacroLine, u"LoadArgument", [&] {
        if (m_argumentCount >= int(m_arguments.size())) throw com::vbError(9);  // Subscript out of range
        m_arguments[size_t(m_argumentCount)] = Unquote(text);
        ++m_argumentCount;
    });
}

// Gives the line as a Begin/End block that read can parse again, without a line break after End;
// writeBack adds that one.
QString MacroLine::Text()
{
    return zkhandler::guard(kMacroLine, u"Text", [&] {
        QString block = u"Begin"_s;
        // An empty value is left out altogether. Reading the block back gives the same result,
        // since a new line's member stays empty when its key is missing.
        const auto key = [&](const char16_t* name, const QString& value) {
            if (!value.isEmpty()) block += u"\r\n    "_s + QString::fromUtf16(name) + u" ="_s + Quote(value);
        };
        key(u"MacroName", m_label);
        key(u"Condition", m_condition);
        key(u"Action", m_action);
        key(u"Comment", m_comment);
        // Arguments are written even when empty, because LoadArgument counts them: with "a", ""
        // and "b", dropping the second would bring "b" back in slot 1 instead of 2.
        for (int i = 0; i < m_argumentCount; ++i) block += u"\r\n    Argument ="_s + Quote(m_arguments[size_t(i)]);
        return block + u"\r\nEnd"_s;
    });
}

// Reads one argument property. The row says which property was asked for, the action decides which
// slot holds it, and the form decides how the stored text is shown to the caller.
com::Variant MacroLine::getRow(int32_t row)
{
    return m_guard.run([&] {
        const int slot = code::argumentSlot(row, m_action);
        // A negative slot means that this action has no such argument, so the property is reported
        // as undefined although the dispatch table lists it for every line.
        if (slot < 0) zkhandler::RaiseUndefinedProperty();
        switch (code::argumentProperties()[size_t(row)].form) {
        case code::ArgumentForm::Text: return com::Variant(m_arguments[size_t(slot)]);
        case code::ArgumentForm::YesNo: return com::Variant(ReadBoolean(slot));
        case code::ArgumentForm::Coded: return com::Variant(ReadNumeric(code::actionNumber(m_action), slot));
        }
        return com::Variant();
    });
}

// The counterpart of getRow. The slot is settled before the value is converted, and the text is
// checked against the code page before any of the three forms stores it.
void MacroLine::putRow(int32_t row, const com::Variant& value)
{
    m_guard.run([&] {
        const int slot = code::argumentSlot(row, m_action);
        if (slot < 0) zkhandler::RaiseUndefinedProperty();
        const QString text = vb::CStr(value);
        requireAnsi(text);
        switch (code::argumentProperties()[size_t(row)].form) {
        case code::ArgumentForm::Text: m_arguments[size_t(slot)] = text; break;
        case code::ArgumentForm::YesNo: WriteBoolean(slot, text); break;
        case code::ArgumentForm::Coded: WriteNumeric(code::actionNumber(m_action), slot, text); break;
        }
    });
}

// The macro text keeps these flags as 0 and -1. Other content, such as an expression beginning
// with "=", is passed through unchanged.
QString MacroLine::ReadBoolean(int index) const
{
    const QString& stored = m_arguments[size_t(index)];
    if (stored == u"0"_s) return u"No"_s;
    if (stored == u"-1"_s) return u"Yes"_s;
    return stored;
}

// "No" becomes "0" and "Yes" becomes "-1", compared with case; any other text is stored as given,
// which lets an expression through.
void MacroLine::WriteBoolean(int index, const QString& text)
{
    m_arguments[size_t(index)] = text == u"No"_s ? u"0"_s : text == u"Yes"_s ? u"-1"_s : text;
}

// Turns a stored number into the word a user would choose. Access itself is asked for the
// argument's kind through its exports, so this works only inside the Access process.
QString MacroLine::ReadNumeric(int32_t actionNumber, int index)
{
    return zkhandler::guard(kMacroLine, u"ReadNumeric", [&]() -> QString {
        // Made before the kind and the value list are asked for; its result is not used.
        KX_CALL(callExport(acc::kOrdinalPrepareArgument, actionNumber, index));
        const QString stored = m_arguments[size_t(index)];
        if (stored.isEmpty()) return QString();
        // An expression is worked out when the macro runs and has no entry to look up, so it goes
        // back as written.
        if (stored.startsWith(u'=')) return stored;
        bool ok = false;
        // Text that is no number, or one too large for an int, counts as 0 from here on.
        const int32_t number = stored.trimmed().toInt(&ok);
        const int32_t value = ok ? number : 0;
        const QString text = QString::number(value);
        const int32_t kind = KX_CALL(callExport(acc::kOrdinalArgumentKind, actionNumber, index));
        switch (kind) {
        case 0:
        case 4:
        case 5: return text;
        // The number is a position, from 0, in a list divided by semicolons: with "View;Edit", 1
        // gives "Edit". -1 stands for nothing chosen, and other positions outside the list raise
        // error 9.
        case 1: {
            if (value == -1) return QString();
            const int32_t id = KX_CALL(callExport(acc::kOrdinalArgumentValueList, actionNumber, index));
            const QStringList entries = KX_CALL(m_parent->GetLocalizedString(id)).split(u';');
            if (value < 0 || value >= entries.size()) throw com::vbError(9);
            return entries[value];
        }
        case 3: return value == 0 ? u"No"_s : value == -1 ? u"Yes"_s : QString();
        // The number is looked up in Access's enumeration and the prefix cut off: 2 is acForm, and
        // without its first two characters that is "Form". For AcCommand the prefix acCmd has
        // five.
        case 6:
        case 7:
        case 8: return value == -1 ? QString() : KX_CALL(ConstantName(u"AcObjectType"_s, text)).mid(2);
        case 9: return value == -1 ? QString() : KX_CALL(ConstantName(u"AcCommand"_s, text)).mid(5);
        default: zkhandler::RaiseInvalidCaseSelector(com::Variant::i4(kind));
        }
    });
}

// The reverse of ReadNumeric. It tries an expression first, then the value list if Access names
// one, and only then the kind. The slot is assigned in the last step, so a refused text leaves the
// old argument as it was.
void MacroLine::WriteNumeric(int32_t actionNumber, int index, const QString& text)
{
    zkhandler::guard(kMacroLine, u"WriteNumeric", [&] {
        const QString notValid = u"'"_s + text
                                 + u"' is not a valid argument. Open the macro in design view to see the list of"
                                   u" acceptable values."_s;
        QStringList list;
        const int32_t id = KX_CALL(callExport(acc::kOrdinalArgumentValueList, actionNumber, index));
        // An id of 0 means no list, which leaves the list empty and sends the text to the switch
        // on kind.
        if (id != 0) list = removeBlanks(KX_CALL(m_parent->GetLocalizedString(id))).split(u';');
        const int32_t kind = KX_CALL(callExport(acc::kOrdinalArgumentKind, actionNumber, index));
        QString stored;
        if (text.startsWith(u'=')) {
            stored = text;
        } else if (!list.isEmpty()) {
            // An empty text is stored as -1, the number that ReadNumeric shows as empty for a
            // list.
            if (text.isEmpty()) {
                stored = u"-1"_s;
            } else {
                // The entries were read with their blanks: compared without them.
                const QString wanted = removeBlanks(text);
                // The first entry that matches gives its position from 0. With "Read Only;Edit"
                // the list holds "ReadOnly" and "Edit", so "read only" is compared as "readonly"
                // and stored as "0".
                qsizetype at = -1;
                for (qsizetype k = 0; k < list.size() && at < 0; ++k)
                    if (list[k].compare(wanted, Qt::CaseInsensitive) == 0) at = k;
                if (at < 0) driverkit::raiseRefusal(notValid);
                stored = QString::number(at);
            }
        } else {
            switch (kind) {
            case 0:
            case 4:
            case 5: stored = text; break;
            case 3:
                // Unlike WriteBoolean, this takes the two words in any case and refuses everything
                // else, the empty text included.
                if (text.toLower() == u"yes"_s)
                    stored = u"-1"_s;
                else if (text.toLower() == u"no"_s)
                    stored = u"0"_s;
                else
                    driverkit::raiseRefusal(u"Invalid argument. Expecting 'Yes' or 'No'."_s);
                break;
            case 6:
            case 7:
            case 8:
                // The prefix is put back before the lookup: "Form" is sought as "AcForm", which
                // matches acForm without regard to case and gives "2". ConstantValue answers an
                // empty text for an unknown name, and that is what the next line refuses.
                stored = text.isEmpty() ? u"-1"_s : KX_CALL(ConstantValue(u"AcObjectType"_s, u"Ac"_s + text));
                if (stored.isEmpty()) driverkit::raiseRefusal(notValid);
                break;
            case 9:
                stored = text.isEmpty() ? u"-1"_s : KX_CALL(ConstantValue(u"AcCommand"_s, u"AcCmd"_s + text));
                if (stored.isEmpty()) driverkit::raiseRefusal(notValid);
                break;
            default: zkhandler::RaiseInvalidCaseSelector(com::Variant::i4(kind));
            }
        }
        m_arguments[size_t(index)] = stored;
    });
}

namespace {

// The members of an enumeration of Access's type library, loaded anew.
template <class Visit>
void walkConstants(const QString& enumName, Visit&& visit)
{
    // The type library is loaded at each call, which makes a lookup costly. The visitor gets each
    // member's name and its value as text, and ends the walk by returning true.
    const auto lib = com::make<zkcom::TypeLib>();
    lib->putPath(Utility::AccessTypeLibPath());
    lib->Load();
    const auto info = lib->GetTypeInfo(lib->GetTypeInfoIndex(enumName));
    const int16_t n = info->MemberCount();
    for (int16_t i = 0; i < n; ++i) {
        const auto member = info->GetMember(i);
        if (visit(member->Name(), vb::CStr(member->Value()))) return;
    }
}

}  // namespace

// The first member with the value wins, should several share it. Without a match the value itself
// comes back, so the result does not tell whether a name was found.
QString MacroLine::ConstantName(const QString& enumName, const QString& value)
{
    return zkhandler::guard(kMacroLine, u"ConstantName", [&] {
        QString found = value;
        KX_CALL(walkConstants(enumName, [&](const QString& name, const QString& v) {
            if (v.compare(value, Qt::CaseInsensitive) != 0) return false;
            found = name;
            return true;
        }));
        return found;
    });
}

// Without a match the result is empty, unlike in ConstantName; WriteNumeric relies on this to
// refuse unknown words.
QString MacroLine::ConstantValue(const QString& enumName, const QString& name)
{
    return zkhandler::guard(kMacroLine, u"ConstantValue", [&] {
        QString found;
        KX_CALL(walkConstants(enumName, [&](const QString& n, const QString& v) {
            if (n.compare(name, Qt::CaseInsensitive) != 0) return false;
            found = v;
            return true;
        }));
        return found;
    });
}

// ---- MacroLines ----

const com::IID& _MacroLines::iid()
{
    static const com::IID id = driverkit::guidOf(code::kMacroLinesIds.iid);
    return id;
}

const com::CLSID& MacroLines::classId()
{
    static const com::CLSID id = driverkit::guidOf(code::kMacroLinesIds.clsid);
    return id;
}

const com::InterfaceDescription& MacroLines::dispatchTable()
{
    using I = _MacroLines;
    static const auto t = com::InterfaceTable<I>(u"_MacroLines"_s)
                              .library(&typeLibrary)
                              .method(u"Initialize"_s, 0x60030000, &I::Initialize, {u"Parent"_s})
                              .method(u"TearDown"_s, 0x60030001, &I::TearDown)
                              .method(u"Add"_s, 0x60030002, &I::Add, {u"MacroLine"_s, u"Name"_s})
                              .propget(u"Count"_s, 0x68030000, &I::Count)
                              .method(u"Item"_s, 0x60030003, &I::Item, {u"Index"_s})
                              .method(u"NewEnum"_s, com::DISPID_NEWENUM, &I::NewEnum)
                              .flags(com::FUNCFLAG_FRESTRICTED | com::FUNCFLAG_FHIDDEN);
    return t;
}

// The list exists only between Initialize and TearDown. Before and after, every member that goes
// through here raises error 91, which is not the same as an empty list.
std::vector<MacroLines::Entry>& MacroLines::lines()
{
    if (!m_lines) throw com::vbError(91);
    return *m_lines;
}

void MacroLines::Initialize(_Macro* Parent)
{
    m_guard.run([&] {
        zkhandler::guard(kMacroLines, u"Initialize", [&] {
            // A second Initialize replaces the parent and starts again with an empty list.
            m_parent = com::ComPtr<_Macro>(Parent);
            m_lines.emplace();
        });
    });
}

void MacroLines::TearDown()
{
    m_guard.run([&] {
        zkhandler::guard(kMacroLines, u"TearDown", [&] {
            // Only the list's own references go. The lines are not torn down, so a line held
            // elsewhere keeps its macro until its own TearDown, which Dispose calls first.
            m_lines.reset();
            m_parent = nullptr;
        });
    });
}

// Appends at the end, so positions follow the order of the calls. Keys are unique without regard
// to case; a key already present raises error 457 and the list is unchanged.
void MacroLines::Add(_MacroLine* MacroLine, const QString& Name)
{
    m_guard.run([&] {
        zkhandler::guard(kMacroLines, u"Add", [&] {
            auto& list = lines();
            for (const Entry& e : list)
                if (e.key.compare(Name, Qt::CaseInsensitive) == 0) throw com::vbError(457);
            list.push_back({Name, com::ComPtr<_MacroLine>(MacroLine)});
        });
    });
}

int32_t MacroLines::Count()
{
    return m_guard.run([&] { return zkhandler::guard(kMacroLines, u"Count", [&] { return int32_t(lines().size()); }); });
}

com::ComPtr<_MacroLine> MacroLines::Item(const com::Variant& Index)
{
    return m_guard.run([&] {
        return zkhandler::guard(kMacroLines, u"Item", [&] {
            auto& list = lines();
            const com::Variant index = Index.deref();
            // A string is always a key, even one made of digits. read gives keys such as "4" that
            // differ from positions, so Item("4") may be the first line while Item(4) is the
            // fourth. An unknown key raises error 5.
            if (index.vt() == com::VT_BSTR) {
                for (const Entry& e : list)
                    if (e.key.compare(index.bstrVal(), Qt::CaseInsensitive) == 0) return e.line;
                throw com::vbError(5);
            }
            const int32_t position = vb::CLng(index);
            // Positions count from 1: Item(1) is list[0], and 0 or Count + 1 raises error 9.
            if (position < 1 || size_t(position) > list.size()) throw com::vbError(9);
            return list[size_t(position - 1)].line;
        });
    });
}

com::ComPtr<com::IDispatch> MacroLines::NewEnum()
{
    return m_guard.run([&] { return zkhandler::guard(kMacroLines, u"NewEnum", [] { return com::ComPtr<com::IDispatch>(); }); });
}

// ---- Macro ----

const com::IID& _Macro::iid()
{
    static const com::IID id = driverkit::guidOf(code::kMacroIds.iid);
    return id;
}

const com::CLSID& Macro::classId()
{
    static const com::CLSID id = driverkit::guidOf(code::kMacroIds.clsid);
    return id;
}

const com::InterfaceDescription& Macro::dispatchTable()
{
    static const auto table = [] {
        using I = _Macro;
        using Initialize90 = void (I::*)(com::IDispatch*, com::IDispatch*, int32_t, const QString&);
        using Initialize80 = void (I::*)(com::IDispatch*, com::IDispatch*, const QString&);
        com::InterfaceTable<I> t(u"_Macro"_s);
        t.library(&typeLibrary);
        // Access 97 initialises a macro with Access's Application in place of
        // the Dispatcher and the project type.
        if constexpr (k97)
            t.method(u"Initialize"_s, 0x60030000, static_cast<Initialize80>(&I::Initialize),
                     {u"Parent"_s, u"AccessApp"_s, u"Name"_s});
        else
            t.method(u"Initialize"_s, 0x60030000, static_cast<Initialize90>(&I::Initialize),
                     {u"Project"_s, u"Dispatcher"_s, u"ProjectType"_s, u"Name"_s});
        com::DISPID id = 0x68030000;
        t.propput(u"Name"_s, id, &I::putName);
        t.propget(u"Name"_s, id++, &I::Name);
        t.propget(u"Description"_s, id, &I::Description);
        t.propput(u"Description"_s, id++, &I::putDescription);
        t.propget(u"ShowLabel"_s, id, &I::ShowLabel);
        t.propput(u"ShowLabel"_s, id++, &I::putShowLabel);
        t.propget(u"ShowCondition"_s, id, &I::ShowCondition);
        t.propput(u"ShowCondition"_s, id++, &I::putShowCondition);
        t.propget(u"Lines"_s, id++, &I::Lines);
        t.method(u"GetLocalizedString"_s, 0x60030001, &I::GetLocalizedString, {u"ResourceID"_s});
        return t;
    }();
    return table;
}

void addMacroTypes(driverkit::LibraryBuilder& builder)
{
    builder.dualClass(MacroLine::dispatchTable(), u"MacroLine"_s, MacroLine::classId(), false);
    builder.dualClass(MacroLines::dispatchTable(), u"MacroLines"_s, MacroLines::classId(), false);
    // SetMode, Scan and Dispose are not in the dispatch table of _Macro; the class is registered
    // with IObject as a further interface.
    builder.dualClass(Macro::dispatchTable(), u"Macro"_s, Macro::classId(), false, {u"IObject"_s});
}

// The cast picks the _Macro interface as the IDispatch that the caller receives.
com::ComPtr<com::IDispatch> Macro::create(com::IDispatch* project, com::IDispatch* dispatcher, int32_t projectType,
                                          const QString& name)
{
    const auto m = com::make<Macro>();
    m->Initialize(project, dispatcher, projectType, name);
    return com::ComPtr<com::IDispatch>(static_cast<_Macro*>(m.get()));
}

// Only keeps what it is given. Nothing is read from Access yet, so Lines is null until a mode
// other than Idle is set.
void Macro::Initialize(com::IDispatch* Project, com::IDispatch* Dispatcher, int32_t ProjectType, const QString& Name)
{
    m_guard.run([&] {
        zkhandler::guard(kMacro, u"Initialize", [&] {
            m_project = com::ComPtr<com::IDispatch>(Project);
            m_dispatcher = com::ComPtr<com::IDispatch>(Dispatcher);
            m_projectType = ProjectType;
            m_name = Name;
            m_mode = kxdrv::kxModeIdle;
        });
    });
}

// The object comes back without a parent, application or name; the caller must follow with the
// Initialize that takes three arguments.
com::ComPtr<com::IDispatch> Macro::create97()
{
    const auto m = com::make<Macro>();
    return com::ComPtr<com::IDispatch>(static_cast<_Macro*>(m.get()));
}

void Macro::Initialize(com::IDispatch* Parent, com::IDispatch* AccessApp, const QString& Name)
{
    m_guard.run([&] {
        zkhandler::guard(kMacro, u"Initialize", [&] {
            m_project = com::ComPtr<com::IDispatch>(Parent);
            m_application = com::ComPtr<com::IDispatch>(AccessApp);
            m_name = Name;
            m_mode = kxdrv::kxModeIdle;
        });
    });
}

// Access 97 hands over its Application at Initialize; otherwise it is asked of the dispatcher each
// time and not kept.
com::ComPtr<com::IDispatch> Macro::application()
{
    if constexpr (k97)
        return m_application;
    else
        return code::accessApp(m_dispatcher.get());
}

QString Macro::Name()
{
    return m_guard.run([&] { return m_name; });
}

// Finds the object that carries the macro's properties, by way of Access: in AllMacros for a
// project, in the Scripts container for a database, which is where DAO lists macros. The lookup
// goes by m_name, so it must match the name Access knows at that moment.
com::ComPtr<com::IDispatch> Macro::document(com::IDispatch* app)
{
    switch (projectType()) {
    case kProjectTypeProject: {
        const auto all = Utility::member(Utility::member(app, u"CurrentProject"_s).get(), u"AllMacros"_s);
        return Utility::item(all.get(), com::Variant(m_name));
    }
    case kProjectTypeDatabase: {
        const auto db = Utility::member(app, u"CurrentDB"_s);
        const auto container = Utility::item(Utility::member(db.get(), u"Containers"_s).get(), u"Scripts"_s);
        return Utility::item(Utility::member(container.get(), u"Documents"_s).get(), com::Variant(m_name));
    }
    default: zkhandler::RaiseInvalidCaseSelector(com::Variant::i4(m_projectType));
    }
}

// For a database the path runs over the project's own CurrentDB and not over Access's, unlike in
// document. The description is read at each call and belongs neither to the macro text nor to the
// mode.
QString Macro::Description()
{
    return m_guard.run([&] {
        switch (projectType()) {
        case kProjectTypeProject: {
            const auto app = Utility::member(m_project.get(), u"AccessApp"_s);
            return Utility::GetADPDescription(document(app.get()).get());
        }
        case kProjectTypeDatabase: {
            const auto db = Utility::member(m_project.get(), u"CurrentDB"_s);
            const auto container = Utility::item(Utility::member(db.get(), u"Containers"_s).get(), u"Scripts"_s);
            return Utility::GetDocDescription(
                Utility::item(Utility::member(container.get(), u"Documents"_s).get(), com::Variant(m_name)).get());
        }
        default: zkhandler::RaiseInvalidCaseSelector(com::Variant::i4(m_projectType));
        }
    });
}

void Macro::putDescription(const QString& value)
{
    m_guard.run([&] {
        switch (projectType()) {
        case kProjectTypeProject: {
            const auto app = Utility::member(m_project.get(), u"AccessApp"_s);
            Utility::SetADPDescription(document(app.get()).get(), value);
            break;
        }
        case kProjectTypeDatabase: {
            const auto db = Utility::member(m_project.get(), u"CurrentDB"_s);
            const auto container = Utility::item(Utility::member(db.get(), u"Containers"_s).get(), u"Scripts"_s);
            Utility::SetDocDescription(
                Utility::item(Utility::member(container.get(), u"Documents"_s).get(), com::Variant(m_name)).get(),
                value);
            break;
        }
        default: zkhandler::RaiseInvalidCaseSelector(com::Variant::i4(m_projectType));
        }
    });
}

bool Macro::ShowLabel()
{
    // m_columnsShown is the ColumnsShown number of the macro text: bit 1 is the label column, bit
    // 2 the condition column. With 2 stored, turning the label on gives 3; turning the condition
    // off then leaves 1. Other bits are kept.
    return m_guard.run([&] { return (m_columnsShown & 1) != 0; });
}
void Macro::putShowLabel(bool value)
{
    m_guard.run([&] { m_columnsShown = value ? (m_columnsShown | 1) : (m_columnsShown & ~1); });
}
bool Macro::ShowCondition()
{
    return m_guard.run([&] { return (m_columnsShown & 2) != 0; });
}
void Macro::putShowCondition(bool value)
{
    m_guard.run([&] { m_columnsShown = value ? (m_columnsShown | 2) : (m_columnsShown & ~2); });
}

com::ComPtr<_MacroLines> Macro::Lines()
{
    return m_guard.run([&] { return m_lines; });
}

QString Macro::GetLocalizedString(int32_t ResourceID)
{
    return m_guard.run([&] {
        return zkhandler::guard(kMacro, u"GetLocalizedString", [&] {
            // The library is opened by read and closed after writeBack. Lines ask for their value
            // lists here, so without it their list arguments fail with error 91.
            if (!m_resources) throw com::vbError(91);
            // Access 97 keeps the texts in type-42 string tables.
            return k97 ? KX_CALL(m_resources->LoadString42(ResourceID))
                       : KX_CALL(m_resources->LoadString217(ResourceID));
        });
    });
}

void Macro::closeResources()
{
    if (!m_resources) return;
    // The member is cleared before Close is called, so even when Close fails, which is ignored, no
    // later call finds a library in doubtful state.
    const auto resources = m_resources;
    m_resources = nullptr;
    code::ignoring([&] { resources->Close(); });
}

// Replaces the macro in Access by the edited lines. The order matters: build the text, save the
// properties that the load would drop, load, put the properties back. It uses m_version and
// m_lines, so a read must have come before.
void Macro::writeBack(com::IDispatch* app)
{
    // Access 97 loads the macro over its document with the database open.
    if constexpr (!k97) KX_CALL(code::closeDatabase(m_project.get()));
    TemporaryFile file;
    // m_version was kept exactly as it stood in the text, quotes included, and so goes out without
    // Quote.
    QByteArray text = "Version =" + os::unicodeToAnsi(m_version) + kCrLf + "ColumnsShown ="
                      + QByteArray::number(m_columnsShown) + kCrLf;
    if (m_lines) {
        const int32_t n = m_lines->Count();
        for (int32_t i = 1; i <= n; ++i) {
            // Text is not part of the _MacroLine interface. The cast holds only as long as every
            // object in the list is a MacroLine of this library; read adds no others.
            const auto line = m_lines->Item(com::Variant::i4(i));
            text += os::unicodeToAnsi(static_cast<MacroLine*>(line.get())->Text()) + kCrLf;
        }
        // From here on the edits live only in the text buffer. A load that fails does not bring
        // the lines back; the macro has to be read again.
        const auto lines = m_lines;
        m_lines = nullptr;
        KX_CALL(lines->TearDown());
    }
    {
        // The inner block closes the file, and so flushes it, before Access opens it by name. The
        // temporary file itself stays until the method ends.
        QFile out(file.path());
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(text) != text.size())
            throw com::vbError(75);  // Path/File access error
    }

    // What LoadFromText does not keep.
    QString description;
    // 0 means that there is nothing to put back: no source control, no such property, or a real
    // status of 0.
    int32_t sccStatus = 0;
    const bool underScc =
        !k97 && m_projectType == kProjectTypeDatabase && KX_CALL(code::isUnderScc(m_project.get()));
    if (k97) {
        // No description (or no document) leaves it empty.
        code::ignoring([&] { description = Utility::GetDocDescription(document(app).get()); });
    } else if (m_projectType == kProjectTypeProject) {
        code::ignoring([&] { description = Utility::GetADPDescription(document(app).get()); });
    } else if (m_projectType == kProjectTypeDatabase) {
        // Here a missing document is an error, whereas the two branches above take it as an empty
        // description.
        const auto doc = KX_CALL(document(app));
        description = Utility::GetDocDescription(doc.get());
        if (underScc) {
            const auto properties = Utility::member(doc.get(), u"Properties"_s);
            code::ignoring([&] {
                sccStatus = vb::CLng(Utility::value(Utility::item(properties.get(), u"SccStatus"_s).get(), u"Value"_s));
            });
            // Once deleted, the status exists only in sccStatus, so both ways out of the load
            // below run restore.
            if (sccStatus != 0) KX_CALL(com::call(properties.get(), u"Delete"_s, u"SccStatus"_s));
        }
    } else {
        zkhandler::RaiseInvalidCaseSelector(com::Variant::i4(m_projectType));
    }

    // Looks the document up again, since the load may have replaced it. An empty description and a
    // status of 0 are left alone, so no empty property is created.
    const auto restore = [&] {
        if (projectType() == kProjectTypeProject) {
            if (!description.isEmpty()) {
                const auto item = document(app);
                com::call(Utility::member(item.get(), u"Properties"_s).get(), u"Add"_s, u"Description"_s, description);
            }
            return;
        }
        const auto doc = document(app);
        if (!description.isEmpty()) Utility::SetDocDescription(doc.get(), description);
        if (sccStatus != 0) {
            // A DAO property of one's own must be created and then appended; CreateProperty alone
            // does not store it.
            const auto p = Utility::object(
                com::call(doc.get(), u"CreateProperty"_s, u"SccStatus"_s, com::Variant::i4(dbLong), com::Variant::i4(sccStatus)));
            com::call(Utility::member(doc.get(), u"Properties"_s).get(), u"Append"_s, com::Variant(p.get()));
        }
    };
    try {
        KX_CALL(com::call(app, u"LoadFromText"_s, com::Variant::i4(acMacro), m_name, file.path()));
    } catch (const com::Error&) {
        // The load failed: the description and the status go back as they were.
        code::ignoring(restore);
        throw;
    }
    // After a successful load a failure here does reach the caller, while after a failed load the
    // load's own error counts and that of restore is dropped.
    KX_CALL(restore());
}

// Fills m_lines, m_version and m_columnsShown from the text Access saves. It can refuse in the
// middle; setMode then falls back to Idle.
void Macro::read(com::IDispatch* app, int32_t mode)
{
    // Reading alone needs neither check. Both are made before any state changes, because an update
    // ends with Access loading over the macro, which must be neither shared nor open in a window.
    if (mode == kxdrv::kxModeUpdate) {
        // Access 97 asks for no lock: the macro is written back through Access.
        if (!k97 && !KX_CALL(code::isLocked(m_project.get())))
            driverkit::raiseRefusal(u"Couldn't obtain exclusive access to the database."_s);
        if (KX_CALL(Utility::ObjectIsOpen(app, acMacro, m_name)))
            driverkit::raiseRefusal(u"Couldn't save changes safely because the macro was already open."_s);
    }
    // A new list for each read, so objects from an earlier one are not reused. Initialize gives it
    // a counted reference to this macro, which writeBack or Dispose releases by TearDown.
    const auto lines = com::make<MacroLines>();
    KX_CALL(lines->Initialize(this));
    m_lines = com::ComPtr<_MacroLines>(static_cast<_MacroLines*>(lines.get()));
    QString msain;
    if constexpr (k97) {
        // Beside Access 97, not looked for first: ResourceLib.Open fails.
        msain = KX_CALL(Utility::AccessFolder());
        if (!msain.endsWith(u'/')) msain += u'/';
        msain += QString::fromUtf16(kBuild.resourceFile);
    } else {
        msain = KX_CALL(Utility::MSAINPath());
        if (msain.isEmpty()) driverkit::raiseRefusal(u"Couldn't find resource file msain900.dll."_s);
    }
    const auto resources = com::make<zkcom::ResourceLib>();
    KX_CALL(resources->Open(msain));
    // Assigned only after Open succeeded, so a library in m_resources is an open one.
    m_resources = com::ComPtr<zkcom::IResourceLib>(static_cast<zkcom::IResourceLib*>(resources.get()));

    // The text divides into lines by Access's own rule (MacroTextLines.h).
    QStringList stored;
    {
        // Declared before the QFile and therefore destroyed after it, so the file is closed when
        // it is deleted.
        TemporaryFile file;
        KX_CALL(com::call(app, u"SaveAsText"_s, com::Variant::i4(acMacro), m_name, file.path()));
        QFile in(file.path());
        if (!in.open(QIODevice::ReadOnly)) throw com::vbError(53);  // File not found
        for (const acc::MacroTextLine& line : acc::macroTextLines(os::ansiToUnicode(in.readAll())))
            stored.append(line.text);
    }

    // The line between Begin and End, null outside a block. It joins the list only at End, so a
    // block that is never closed adds nothing.
    com::ComPtr<MacroLine> current;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QString& line = stored[i];
        if (line == u"Begin"_s) {
            current = com::make<MacroLine>();
            KX_CALL(current->Initialize(this));
            continue;
        }
        if (line == u"End"_s) {
            // The key is the index of the End line in the text, which makes it unique without a
            // counter. With Version, ColumnsShown, Begin, Action, End at 0 to 4, the first line
            // gets the key "4".
            if (current) KX_CALL(m_lines->Add(current.get(), QString::number(i)));
            current = nullptr;
            continue;
        }
        const auto [key, value] = acc::macroTextKey(line);
        // Keys that belong to a line are refused outside a block, where current is null. Version
        // and ColumnsShown belong to the macro and need none.
        const auto needLine = [&] {
            if (!current) driverkit::raiseRefusal(u"Unexpected value: "_s + line);
        };
        if (key == u"Version"_s) {
            m_version = value;
        } else if (key == u"ColumnsShown"_s) {
            m_columnsShown = vb::CLng(com::Variant(value));
        } else if (key == u"MacroName"_s) {
            needLine();
            current->LoadMacroName(value);
        } else if (key == u"Condition"_s) {
            needLine();
            current->LoadCondition(value);
        } else if (key == u"Action"_s) {
            needLine();
            current->LoadAction(value);
        } else if (key == u"Comment"_s) {
            needLine();
            current->LoadComment(value);
        } else if (key == u"Argument"_s) {
            needLine();
            current->LoadArgument(value);
        } else {
            // An unknown key stops the read instead of being skipped: writeBack writes only the
            // keys known here, so a skipped one would be lost from the macro.
            driverkit::raiseRefusal(u"Unexpected value: "_s + line);
        }
    }
}

// Idle to Read or Update reads, Update to Idle writes, Update to Read writes and then reads. Read
// to Idle changes only the mode and leaves the lines in place. Setting the present mode again does
// nothing, so it does not refresh the lines.
void Macro::setMode(int32_t mode)
{
    if (mode == m_mode) return;
    code::withRollback(
        kMacro, u"SetMode",
        [&] {
            const auto app = KX_CALL(application());
            // The write must come before the read, which replaces m_lines and would discard the
            // edits.
            if (m_mode == kxdrv::kxModeUpdate) {
                KX_CALL(writeBack(app.get()));
                closeResources();
            }
            if (mode != kxdrv::kxModeIdle) KX_CALL(read(app.get(), mode));
            // Set last, so that m_mode names a mode whose work is done.
            m_mode = mode;
        },
        [&]([[maybe_unused]] const auto& captured) {
            // Access 97 journals the failure and keeps the resource library
            // as the failure left it.
            if constexpr (k97)
                code::ignoring([&] {
                    zkhandler::WriteJournal(u"kxac80"_s, u"Macro"_s, u"SetMode"_s, captured.Description);
                });
            else
                closeResources();
            // After a failure the macro counts as Idle, so no later change of mode writes
            // half-read lines back; the next Read or Update starts from Access's own text.
            m_mode = kxdrv::kxModeIdle;
        });
}

void Macro::SetMode(kxdrv::ModeConstants Mode)
{
    m_guard.run([&] { setMode(Mode); });
}

// Renames the macro in Access and ends in Update under the new name. Edits made so far are written
// first.
void Macro::putName(const QString& value)
{
    m_guard.run([&] {
        // Declared outside the rollback so that both the work and its undoing reach it. The
        // undoing may run before hook was called, so unhook must bear that.
        code::PopupGuard hook;
        code::withRollback(
            kMacro, u"Name",
            [&] {
                const auto app = KX_CALL(application());
                if (KX_CALL(code::relationshipsWindowIsOpen(app.get())))
                    driverkit::raiseRefusal(code::relationshipsWindowRefusal());
                // Writes pending edits while Access still knows the macro by m_name; after the
                // rename they would be loaded under the old name.
                KX_CALL(setMode(kxdrv::kxModeIdle));
                hook.hook();
                KX_CALL(com::call(code::doCmd(app.get()).get(), u"Rename"_s, value, com::Variant::i4(acMacro), m_name));
                hook.unhook();
                // Must stand between the rename and the next read, which asks Access for m_name.
                // If the rename fails, m_name is still the old one and the rollback reads the
                // right macro.
                m_name = value;
                KX_CALL(setMode(kxdrv::kxModeUpdate));
            },
            [&] {
                hook.unhook();
                // Does nothing when the failure came before the mode was changed in an Update.
                setMode(kxdrv::kxModeUpdate);
            });
    });
}

// Scans in Read and ends in Idle. Called during an Update, it writes the edits back first, so the
// scan sees them; if the scan fails, the mode still returns to Idle.
void Macro::Scan(const QString& ProjectName, const QString& ObjectName, bool ObjectIsUpdatable,
                 const QString& ScanBufferName)
{
    m_guard.run([&] {
        code::withRollback(
            kMacro, u"IObject_Scan",
            [&] {
                KX_CALL(setMode(kxdrv::kxModeRead));
                KX_CALL(code::scan(this, ProjectName, u"Macros"_s, ObjectName, ObjectIsUpdatable, ScanBufferName));
                KX_CALL(setMode(kxdrv::kxModeIdle));
            },
            [&] { setMode(kxdrv::kxModeIdle); });
    });
}

void Macro::Reconstitute()
{
    m_guard.run([] {});
}

// Writes nothing back: edits reach Access only if the mode leaves Update before this call, since
// the project and the application are let go here.
void Macro::Dispose()
{
    m_guard.run([&] {
        zkhandler::guard(kMacro, u"IObject_Dispose", [&] {
            m_project = nullptr;
            m_dispatcher = nullptr;
            m_application = nullptr;
            if (m_lines) {
                // The member is cleared first, so Lines answers null even if a TearDown below
                // fails.
                const auto lines = m_lines;
                m_lines = nullptr;
                const int32_t n = lines->Count();
                // The lines come before the list because the list's TearDown drops its entries,
                // after which they could not be reached. A line that a caller still holds then no
                // longer keeps this macro alive.
                for (int32_t i = 1; i <= n; ++i) KX_CALL(lines->Item(com::Variant::i4(i))->TearDown());
                KX_CALL(lines->TearDown());
            }
        });
    });
}

}  // namespace kxac90
