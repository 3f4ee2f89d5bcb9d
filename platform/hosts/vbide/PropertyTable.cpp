#include "PropertyTable.h"

#include <QHash>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace vbide {

namespace {

using T = PropType;
using S = Storage;

PropInfo str(const char* n, const char* d = "") { return {QString::fromLatin1(n), T::String, QString::fromLatin1(d), S::Line}; }
PropInfo boo(const char* n, bool d) { return {QString::fromLatin1(n), T::Boolean, d ? u"-1"_s : u"0"_s, S::Line}; }
PropInfo in(const char* n, int d = 0) { return {QString::fromLatin1(n), T::Integer, QString::number(d), S::Line}; }
PropInfo lng(const char* n, int d = 0) { return {QString::fromLatin1(n), T::Long, QString::number(d), S::Line}; }
PropInfo sng(const char* n, const char* d = "0") { return {QString::fromLatin1(n), T::Single, QString::fromLatin1(d), S::Line}; }
PropInfo col(const char* n, const char* d) { return {QString::fromLatin1(n), T::Colour, QString::fromLatin1(d), S::Line}; }
PropInfo pic(const char* n) { return {QString::fromLatin1(n), T::Picture, {}, S::SideFile}; }
PropInfo font() { return {u"Font"_s, T::Font, {}, S::Group}; }
PropInfo derived(const char* n, T t) { return {QString::fromLatin1(n), t, {}, S::Derived}; }

const char* kWindowBack = "&H8000000F&";
const char* kWindowText = "&H80000012&";
const char* kEditBack = "&H80000005&";
const char* kEditText = "&H80000008&";

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

std::vector<PropInfo> sorted(std::vector<PropInfo> v)
{
    std::sort(v.begin(), v.end(), [](const PropInfo& a, const PropInfo& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return v;
}

std::vector<PropInfo> withExtender(std::vector<PropInfo> own)
{
    for (const PropInfo& e : PropertyTable::extender())
        if (std::none_of(own.begin(), own.end(), [&](const PropInfo& p) { return p.name == e.name; })) own.push_back(e);
    return sorted(std::move(own));
}

std::vector<PropInfo> designer(std::vector<PropInfo> own)
{
    const std::vector<PropInfo> common = {
        str("Caption"), derived("Name", T::String), col("BackColor", kWindowBack), col("ForeColor", kWindowText),
        sng("ClientHeight", "3195"), sng("ClientLeft", "60"), sng("ClientTop", "345"), sng("ClientWidth", "4680"),
        sng("ScaleHeight"), sng("ScaleWidth"), in("ScaleMode", 1), boo("Enabled", true), font(), str("Tag"),
        lng("HelpContextID"), boo("KeyPreview", false), pic("Picture"), in("MousePointer"), pic("MouseIcon"),
        in("Appearance", 1), boo("AutoRedraw", false), in("PaletteMode"),
        boo("ClipControls", true), in("DrawMode", 13), in("DrawStyle"), in("DrawWidth", 1), col("FillColor", "&H00000000&"),
        in("FillStyle", 1), boo("FontTransparent", true), in("OLEDropMode"), boo("RightToLeft", false),
        sng("ScaleLeft"), sng("ScaleTop"),
    };
    for (const PropInfo& c : common)
        if (std::none_of(own.begin(), own.end(), [&](const PropInfo& p) { return p.name == c.name; })) own.push_back(c);
    return sorted(std::move(own));
}

// The design-time properties of the intrinsic controls, with the control
// types that offer each (the numbers of the types' order below).
const char* const kControlTypes[] = {"vb.checkbox", "vb.combobox", "vb.commandbutton", "vb.data", "vb.dirlistbox",
                                     "vb.drivelistbox", "vb.filelistbox", "vb.frame", "vb.hscrollbar", "vb.image",
                                     "vb.label", "vb.line", "vb.listbox", "vb.menu", "vb.ole", "vb.optionbutton",
                                     "vb.picturebox", "vb.shape", "vb.textbox", "vb.timer", "vb.vscrollbar"};

struct ControlPair {
    PropInfo info;
    const char* types;  // "0-7, 9, 12"
};

void addControlPairs(QHash<QString, std::vector<PropInfo>>& m)
{
    const char* const fontTypes = "0-7, 10, 12, 15, 16, 18";
    const char* const size = "0-10, 12, 14-18, 20";
    const ControlPair pairs[] = {
        {in("Align"), "3, 16"}, {in("Alignment"), "0, 10, 15, 18"}, {in("Appearance", 1), "0-7, 9, 10, 12, 14-16, 18"},
        {boo("Archive", true), "6"}, {in("AutoActivate", 2), "14"}, {boo("AutoRedraw", false), "16"},
        {boo("AutoSize", false), "10, 16"}, {boo("AutoVerbMenu", true), "14"},
        {col("BackColor", kWindowBack), "0-7, 10, 12, 14-18"}, {in("BackStyle", 1), "10, 14, 17"},
        {in("BOFAction"), "3"}, {col("BorderColor", "&H80000008&"), "11, 17"}, {in("BorderStyle", 1), "7, 9-11, 14, 16-18"},
        {in("BorderWidth", 1), "11, 17"}, {boo("Cancel", false), "2"}, {str("Caption"), "0, 2, 3, 7, 10, 13, 15"},
        {boo("CausesValidation", true), "0-2, 4-6, 8, 12, 14-16, 18, 20"}, {boo("Checked", false), "13"},
        {str("Class"), "14"}, {boo("ClipControls", true), "7, 16"}, {in("Columns"), "12"}, {str("Connect", "Access"), "3"},
        {str("DatabaseName"), "3"}, {str("DataField"), "0, 1, 9, 10, 12, 14, 16, 18"},
        {{u"DataFormat"_s, T::Object, {}, S::Group}, "0, 1, 9, 10, 12, 16, 18"},
        {str("DataMember"), "0, 1, 9, 10, 12, 16, 18"}, {str("DataText"), "14"}, {boo("Default", false), "2"},
        {in("DefaultCursorType"), "3"}, {in("DefaultType", 2), "3"}, {in("DisplayType"), "14"},
        {in("DragMode"), "0-10, 12, 14-16, 18, 20"}, {in("DrawMode", 13), "11, 16, 17"}, {in("DrawStyle"), "16"},
        {in("DrawWidth", 1), "16"}, {str("Drive", "c:"), "5"}, {boo("Enabled", true), "0-10, 12-16, 18-20"},
        {in("EOFAction"), "3"}, {boo("Exclusive", false), "3"}, {str("FileName"), "6"}, {in("FileNumber"), "14"},
        {col("FillColor", "&H00000000&"), "16, 17"}, {in("FillStyle", 1), "16, 17"},
        {boo("FontTransparent", true), "16"}, {col("ForeColor", kWindowText), "0, 1, 3-7, 10, 12, 15, 16, 18"},
        {str("Format"), "14"}, {sng("Height"), size}, {lng("HelpContextID"), "0-2, 4-8, 12-16, 18, 20"},
        {boo("HideSelection", true), "18"}, {boo("Hidden", false), "6"}, {str("HostName"), "14"},
        {boo("IntegralHeight", true), "1, 12"}, {lng("Interval"), "19"}, {in("LargeChange", 1), "8, 20"},
        {sng("Left"), size}, {str("LinkItem"), "10, 16, 18"}, {in("LinkMode"), "10, 16, 18"},
        {in("LinkTimeout", 50), "10, 16, 18"}, {str("LinkTopic"), "10, 16, 18"}, {boo("Locked", false), "1, 18"},
        {col("MaskColor", "&H00C0C0C0&"), "0, 2, 15"}, {in("Max", 32767), "8, 20"}, {lng("MaxLength"), "18"},
        {in("Min"), "8, 20"}, {in("MiscFlags"), "14"}, {in("MousePointer"), "0-10, 12, 14-16, 18, 20"},
        {boo("MultiLine", false), "18"}, {in("MultiSelect"), "6, 12"}, {boo("Normal", true), "6"},
        {in("OLEDragMode"), "1, 4, 6, 9, 12, 16, 18"}, {boo("OLEDropAllowed", false), "14"},
        {in("OLEDropMode"), "0-7, 9, 10, 12, 15, 16, 18"}, {in("OLETypeAllowed", 2), "14"}, {in("Options"), "3"},
        {str("PasswordChar"), "18"}, {str("Path"), "4, 6"}, {str("Pattern", "*.*"), "6"},
        {boo("ReadOnly", false), "3, 6"}, {in("RecordsetType", 1), "3"}, {str("RecordSource"), "3"},
        {boo("RightToLeft", false), "0-3, 7, 8, 10, 12, 15, 16, 18, 20"}, {sng("ScaleHeight"), "16"},
        {sng("ScaleLeft"), "16"}, {in("ScaleMode", 1), "16"}, {sng("ScaleTop"), "16"}, {sng("ScaleWidth"), "16"},
        {in("ScrollBars"), "18"}, {in("Shape"), "17"}, {in("SizeMode"), "14"}, {in("SmallChange", 1), "8, 20"},
        {boo("Sorted", false), "1, 12"}, {str("SourceDoc"), "14"}, {str("SourceItem"), "14"},
        {boo("Stretch", false), "9"}, {in("Style"), "0-2, 12, 15"}, {boo("System", false), "6"},
        {in("TabIndex"), "0-2, 4-8, 10, 12, 14-16, 18, 20"}, {boo("TabStop", true), "0-2, 4-6, 8, 12, 14-16, 18, 20"},
        {str("Tag"), "0-20"}, {str("Text"), "1, 12, 18"}, {str("ToolTipText"), "0-7, 9, 10, 12, 15, 16, 18"},
        {sng("Top"), size}, {in("UpdateOptions"), "14"}, {boo("UseMaskColor", false), "0, 2, 15"},
        {boo("UseMnemonic", true), "10"}, {in("Value"), "0, 2, 8, 15, 20"}, {in("Verb"), "14"},
        {boo("Visible", true), "0-18, 20"}, {lng("WhatsThisHelpID"), "0-10, 12, 14-16, 18, 20"}, {sng("Width"), size},
        {boo("WindowList", false), "13"}, {boo("WordWrap", false), "10"}, {sng("X1"), "11"}, {sng("X2"), "11"},
        {sng("Y1"), "11"}, {sng("Y2"), "11"},
    };
    const auto add = [&](const PropInfo& info, const char* types) {
        for (const QString& part : QString::fromLatin1(types).split(u',', Qt::SkipEmptyParts)) {
            const QStringList ends = part.trimmed().split(u'-');
            for (int t = ends.first().toInt(); t <= ends.last().toInt(); ++t) {
                std::vector<PropInfo>& table = m[QString::fromLatin1(kControlTypes[t])];
                if (std::none_of(table.begin(), table.end(), [&](const PropInfo& p) { return sameName(p.name, info.name); }))
                    table.push_back(info);
            }
        }
    };
    for (const ControlPair& p : pairs) add(p.info, p.types);
    add(font(), fontTypes);
    for (auto it = m.begin(); it != m.end(); ++it) it.value() = sorted(it.value());
}

const QHash<QString, std::vector<PropInfo>>& tables()
{
    static const QHash<QString, std::vector<PropInfo>> t = [] {
        QHash<QString, std::vector<PropInfo>> m;
        const std::vector<PropInfo> outer = {derived("Left", T::Single), derived("Top", T::Single),
                                             derived("Width", T::Single), derived("Height", T::Single)};
        auto form = outer;
        for (PropInfo p : {str("LinkTopic"), in("StartUpPosition"), in("WindowState"), in("BorderStyle", 2),
                           boo("ControlBox", true), boo("MaxButton", true), boo("MinButton", true),
                           boo("ShowInTaskbar", true), pic("Icon"), boo("Moveable", true), boo("MDIChild", false),
                           in("LinkMode"), boo("Visible", true), boo("WhatsThisButton", false), boo("WhatsThisHelp", false)})
            form.push_back(p);
        m.insert(u"vb.form"_s, designer(form));
        auto mdi = outer;
        for (PropInfo p : {str("LinkTopic"), in("StartUpPosition"), in("WindowState"), pic("Icon"),
                           boo("AutoShowChildren", true), boo("ScrollBars", true), in("LinkMode"), boo("Visible", true),
                           boo("WhatsThisHelp", false), boo("Moveable", true), boo("NegotiateToolbars", true)})
            mdi.push_back(p);
        m.insert(u"vb.mdiform"_s, designer(mdi));
        m.insert(u"vb.usercontrol"_s, designer({pic("ToolboxBitmap"), boo("CanGetFocus", true), boo("ControlContainer", false),
                                                in("BackStyle", 1), boo("Public", true), boo("InvisibleAtRuntime", false),
                                                in("BorderStyle"), str("AccessKeys"), in("ClipBehavior", 1),
                                                in("HitBehavior", 1), col("MaskColor", "&H8000000F&"),
                                                derived("Height", T::Single), derived("Width", T::Single)}));
        m.insert(u"vb.propertypage"_s, designer({derived("Height", T::Single), derived("Width", T::Single)}));
        m.insert(u"vb.userdocument"_s, designer({in("ScrollBars", 3), lng("HScrollSmallChange", 225),
                                                 lng("VScrollSmallChange", 225), derived("Hyperlink", T::Object),
                                                 boo("ContinuousScroll", true), derived("Height", T::Single),
                                                 derived("Width", T::Single)}));

        // ActiveX designers, by their designer id.
        m.insert(u"dhtmlpagedesigner.dhtmlpage"_s,
                 sorted({derived("Name", T::String), str("SourceFile"), str("BuildFile"), in("BuildMode"),
                         boo("AsyncLoad", false), str("id"), boo("ShowBorder", false), boo("ShowDetail", false),
                         boo("AbsPos", false)}));
        m.insert(u"connectiondesigner.userconnection"_s,
                 sorted({derived("Name", T::String), str("Connect"), str("Owner"), lng("QueryTimeout", 30),
                         lng("LoginTimeout", 15), str("LogMessages"), boo("Updatable", true), in("Version"),
                         boo("Transactions", true), in("CursorDriver"), lng("AsyncCheckInterval", 1000)}));

        const std::vector<PropInfo> visual = {col("BackColor", kWindowBack), col("ForeColor", kWindowText),
                                              boo("Enabled", true), font(), lng("HelpContextID"),
                                              in("MousePointer"), pic("MouseIcon"), in("Appearance", 1),
                                              in("TabIndex"), boo("TabStop", true), str("ToolTipText"),
                                              lng("WhatsThisHelpID"), str("DataField"), str("DataMember"),
                                              {u"DataFormat"_s, T::Object, {}, S::Group}};
        auto control = [&](std::vector<PropInfo> own) {
            for (const PropInfo& v : visual)
                if (std::none_of(own.begin(), own.end(), [&](const PropInfo& p) { return p.name == v.name; }))
                    own.push_back(v);
            return withExtender(std::move(own));
        };
        m.insert(u"vb.textbox"_s, control({str("Text"), boo("MultiLine", false), boo("Locked", false), lng("MaxLength"),
                                           str("PasswordChar"), in("ScrollBars"), in("Alignment"), in("BorderStyle", 1),
                                           col("BackColor", kEditBack), col("ForeColor", kEditText),
                                           boo("HideSelection", true)}));
        m.insert(u"vb.label"_s, control({str("Caption"), in("Alignment"), boo("AutoSize", false), in("BackStyle", 1),
                                         in("BorderStyle"), boo("WordWrap", false), boo("UseMnemonic", true)}));
        m.insert(u"vb.commandbutton"_s, control({str("Caption"), boo("Default", false), boo("Cancel", false), in("Style"),
                                                 pic("Picture")}));
        m.insert(u"vb.frame"_s, control({str("Caption"), in("BorderStyle", 1)}));
        m.insert(u"vb.checkbox"_s, control({str("Caption"), in("Value"), in("Alignment"), in("Style")}));
        m.insert(u"vb.optionbutton"_s, control({str("Caption"), boo("Value", false), in("Alignment"), in("Style")}));
        m.insert(u"vb.listbox"_s, control({{u"List"_s, T::List, {}, S::SideFile}, {u"ItemData"_s, T::List, {}, S::SideFile},
                                           boo("Sorted", false), in("Columns"), in("MultiSelect"), in("Style"),
                                           col("BackColor", kEditBack), col("ForeColor", kEditText)}));
        m.insert(u"vb.combobox"_s, control({str("Text"), {u"List"_s, T::List, {}, S::SideFile},
                                            {u"ItemData"_s, T::List, {}, S::SideFile}, boo("Sorted", false), in("Style"),
                                            col("BackColor", kEditBack), col("ForeColor", kEditText)}));
        m.insert(u"vb.picturebox"_s, control({pic("Picture"), boo("AutoSize", false), in("BorderStyle", 1),
                                              sng("ScaleHeight"), sng("ScaleWidth"), boo("AutoRedraw", false)}));
        m.insert(u"vb.image"_s, withExtender({pic("Picture"), boo("Stretch", false), in("BorderStyle"),
                                              boo("Enabled", true)}));
        m.insert(u"vb.menu"_s, sorted({derived("Name", T::String), derived("Index", T::Integer), str("Caption"),
                                       boo("Checked", false), boo("Enabled", true), boo("Visible", true),
                                       boo("WindowList", false), lng("HelpContextID"), in("NegotiatePosition"),
                                       str("Tag")}));
        m.insert(u"vb.timer"_s, sorted({derived("Name", T::String), derived("Index", T::Integer), lng("Interval"),
                                        boo("Enabled", true), sng("Left"), sng("Top"), str("Tag")}));
        for (const char* list : {"vb.dirlistbox", "vb.drivelistbox", "vb.filelistbox"})
            m.insert(QString::fromLatin1(list), control({}));
        m.insert(u"vb.hscrollbar"_s, control({in("Value"), in("Min"), in("Max", 32767), in("SmallChange", 1), in("LargeChange", 1)}));
        m.insert(u"vb.vscrollbar"_s, m.value(u"vb.hscrollbar"_s));
        m.insert(u"vb.shape"_s, withExtender({in("Shape"), in("BorderStyle", 1), in("FillStyle", 1)}));
        m.insert(u"vb.line"_s, sorted({derived("Name", T::String), derived("Index", T::Integer), sng("X1"), sng("X2"),
                                       sng("Y1"), sng("Y2"), boo("Visible", true), str("Tag")}));
        m.insert(u"vb.data"_s, control({str("Caption", "Data1"), str("Connect", "Access"), str("DatabaseName"),
                                        str("RecordSource"), in("RecordsetType", 1)}));
        m.insert(u"vb.ole"_s, control({str("Class"), str("SourceDoc"), str("SourceItem")}));
        addControlPairs(m);
        return m;
    }();
    return t;
}

}  // namespace

const std::vector<PropInfo>& PropertyTable::extender()
{
    static const std::vector<PropInfo> e = sorted({derived("Name", T::String), derived("Index", T::Integer),
                                                   sng("Left"), sng("Top"), sng("Width"), sng("Height"),
                                                   boo("Visible", true), str("Tag"), str("ToolTipText"),
                                                   lng("HelpContextID"), lng("WhatsThisHelpID"),
                                                   in("TabIndex"), boo("TabStop", true), pic("DragIcon"),
                                                   in("DragMode")});
    return e;
}

const std::vector<PropInfo>& PropertyTable::of(const QString& type, bool* known)
{
    const auto& t = tables();
    // A scan asks for the same type many times over: the last answer of
    // this thread is kept with the type as it was spelled.
    thread_local QString lastType;
    thread_local const std::vector<PropInfo>* lastTable = nullptr;
    thread_local bool lastKnown = false;
    if (lastTable && type == lastType) {
        if (known) *known = lastKnown;
        return *lastTable;
    }
    const auto it = t.constFind(type.toLower());
    lastType = type;
    lastKnown = it != t.constEnd();
    lastTable = lastKnown ? &it.value() : &extender();
    if (known) *known = it != t.constEnd();
    return it != t.constEnd() ? it.value() : extender();
}

const PropInfo* PropertyTable::find(const QString& type, const QString& name)
{
    for (const PropInfo& p : of(type))
        if (p.name.compare(name, Qt::CaseInsensitive) == 0) return &p;
    return nullptr;
}

}  // namespace vbide
