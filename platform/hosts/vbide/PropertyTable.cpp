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
    };
    for (const PropInfo& c : common)
        if (std::none_of(own.begin(), own.end(), [&](const PropInfo& p) { return p.name == c.name; })) own.push_back(c);
    return sorted(std::move(own));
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
                           boo("ShowInTaskbar", true), pic("Icon"), boo("Moveable", true), boo("MDIChild", false)})
            form.push_back(p);
        m.insert(u"vb.form"_s, designer(form));
        auto mdi = outer;
        for (PropInfo p : {str("LinkTopic"), in("StartUpPosition"), in("WindowState"), pic("Icon"),
                           boo("AutoShowChildren", true), boo("ScrollBars", true)})
            mdi.push_back(p);
        m.insert(u"vb.mdiform"_s, designer(mdi));
        m.insert(u"vb.usercontrol"_s, designer({pic("ToolboxBitmap"), boo("CanGetFocus", true), boo("ControlContainer", false),
                                                in("BackStyle", 1), boo("Public", true), boo("InvisibleAtRuntime", false),
                                                in("BorderStyle")}));
        m.insert(u"vb.propertypage"_s, designer({}));
        m.insert(u"vb.userdocument"_s, designer({in("ScrollBars", 3), lng("HScrollSmallChange", 225),
                                                 lng("VScrollSmallChange", 225), derived("Hyperlink", T::Object)}));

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
    const auto it = t.constFind(type.toLower());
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
