#include "PropertyRows.h"

#include "ComponentIds.h"

#include <com/VbErrors.h>

#include <QStringList>

#include <vector>

namespace kxvb {

using K = ValueKind;
using G = FormGuard;

com::VARTYPE variantType(ValueKind kind)
{
    switch (kind) {
    case K::Boolean: return com::VT_BOOL;
    case K::String: return com::VT_BSTR;
    case K::Integer: return com::VT_I2;
    case K::Single: return com::VT_R4;
    case K::Object: return com::VT_DISPATCH;
    case K::Long:
    case K::Colour:
    case K::Enum: return com::VT_I4;
    }
    return com::VT_VARIANT;
}

com::TypeSpec typeSpec(ValueKind kind, const char* enumName)
{
    if (kind == K::Enum && enumName) return com::TypeSpec::named(QString::fromLatin1(enumName), com::VT_I4);
    if (kind == K::Colour) return com::TypeSpec::named(QStringLiteral("OLE_COLOR"), com::VT_I4);
    return variantType(kind);
}

com::Variant convertRead(ValueKind kind, const com::Variant& value)
{
    const com::Variant v = value.deref();
    switch (kind) {
    case K::Boolean: return com::Variant(com::vb::CBool(v));
    case K::String: return com::Variant(com::vb::CStr(v));
    case K::Integer: return com::Variant::i2(com::vb::CInt(v));
    case K::Single: return com::Variant(com::vb::CSng(v));
    case K::Long:
    case K::Colour:
    case K::Enum: return com::Variant::i4(com::vb::CLng(v));
    case K::Object: return v;
    }
    return v;
}

com::Variant convertLet(ValueKind kind, const com::Variant& value)
{
    return convertRead(kind, value);
}

namespace {

DesignerRow font(const char* name, ValueKind kind, int8_t id, G guard = G::Both)
{
    DesignerRow r{name, kind};
    r.guard = guard;
    r.entry = "Font";
    r.fontId = id;
    return r;
}
DesignerRow row(const char* name, ValueKind kind, G guard = G::Both) { return DesignerRow{name, kind, nullptr, guard}; }
DesignerRow en(const char* name, const char* enumName, G guard = G::Both) { return DesignerRow{name, K::Enum, enumName, guard}; }

}  // namespace

std::span<const DesignerRow> formRows()
{
    static const std::vector<DesignerRow> rows = {
        en("Appearance", "AppearanceConstants"),
        row("AutoShowChildren", K::Boolean, G::MdiForm),
        row("AutoRedraw", K::Boolean, G::Form),
        row("BackColor", K::Colour),
        en("BorderStyle", "BorderStyleConstants", G::Form),
        row("Caption", K::String),
        row("ClipControls", K::Boolean, G::Form),
        row("ControlBox", K::Boolean, G::Form),
        en("DrawMode", "DrawModeConstants", G::Form),
        en("DrawStyle", "DrawStyleConstants", G::Form),
        row("DrawWidth", K::Integer, G::Form),
        row("Enabled", K::Boolean),
        row("FillColor", K::Colour, G::Form),
        en("FillStyle", "FillStyleConstants", G::Form),
        font("FontBold", K::Boolean, 3, G::Form),
        font("FontItalic", K::Boolean, 4, G::Form),
        font("FontName", K::String, 0, G::Form),
        font("FontSize", K::Single, 2, G::Form),
        font("FontStrikethru", K::Boolean, 6, G::Form),
        row("FontTransparent", K::Boolean, G::Form),
        font("FontUnderline", K::Boolean, 5, G::Form),
        row("ForeColor", K::Colour, G::Form),
        row("Height", K::Single),
        row("HelpContextID", K::Long),
        row("KeyPreview", K::Boolean, G::Form),
        row("Left", K::Single),
        en("LinkMode", "LinkModeConstants"),
        row("LinkTopic", K::String),
        row("MaxButton", K::Boolean, G::Form),
        row("MDIChild", K::Boolean, G::Form),
        row("MinButton", K::Boolean, G::Form),
        en("MousePointer", "MousePointerConstants"),
        row("Moveable", K::Boolean),
        row("NegotiateToolbars", K::Boolean, G::MdiForm),
        en("OLEDropMode", "OLEDropConstants"),
        en("PaletteMode", "PaletteModeConstants", G::Form),
        row("RightToLeft", K::Boolean),
        row("ScaleHeight", K::Single),
        row("ScaleLeft", K::Single, G::Form),
        en("ScaleMode", "ScaleModeConstants", G::Form),
        row("ScaleTop", K::Single, G::Form),
        row("ScaleWidth", K::Single),
        row("ScrollBars", K::Boolean, G::MdiForm),
        row("ShowInTaskBar", K::Boolean, G::Form),
        en("StartUpPosition", "StartupPositionConstants"),
        row("Tag", K::String),
        row("Top", K::Single),
        row("Visible", K::Boolean),
        row("WhatsThisButton", K::Boolean, G::Form),
        row("WhatsThisHelp", K::Boolean),
        row("Width", K::Single),
        en("WindowState", "WindowStateConstants", G::Form),
    };
    return rows;
}

std::span<const DesignerRow> userControlRows()
{
    static const std::vector<DesignerRow> rows = {
        row("AccessKeys", K::String),
        en("Appearance", "AppearanceConstants"),
        row("AutoRedraw", K::Boolean),
        row("BackColor", K::Colour),
        en("BackStyle", "BackStyleConstants"),
        en("BorderStyle", "BorderStyleConstants"),
        en("ClipBehavior", "ClipBehaviorConstants"),
        row("ClipControls", K::Boolean),
        en("DrawMode", "DrawModeConstants"),
        en("DrawStyle", "DrawStyleConstants"),
        row("DrawWidth", K::Integer),
        row("Enabled", K::Boolean),
        row("FillColor", K::Colour),
        en("FillStyle", "FillStyleConstants"),
        font("FontBold", K::Boolean, 3),
        font("FontItalic", K::Boolean, 4),
        font("FontName", K::String, 0),
        font("FontSize", K::Single, 2),
        font("FontStrikethru", K::Boolean, 6),
        row("FontTransparent", K::Boolean),
        font("FontUnderline", K::Boolean, 5),
        row("ForeColor", K::Colour),
        row("Height", K::Single),
        en("HitBehavior", "HitBehaviorConstants"),
        row("KeyPreview", K::Boolean),
        row("MaskColor", K::Colour),
        en("MousePointer", "MousePointerConstants"),
        en("OLEDropMode", "OLEDropConstants"),
        en("PaletteMode", "PaletteModeConstants"),
        row("RightToLeft", K::Boolean),
        row("ScaleHeight", K::Single),
        row("ScaleLeft", K::Single),
        en("ScaleMode", "ScaleModeConstants"),
        row("ScaleTop", K::Single),
        row("ScaleWidth", K::Single),
        row("Tag", K::String),
        row("Width", K::Single),
    };
    return rows;
}

std::span<const DesignerRow> userDocumentRows()
{
    static const std::vector<DesignerRow> rows = [] {
        DesignerRow hyperlink{"HyperLink", K::Object};
        hyperlink.entry = "Hyperlink";
        hyperlink.readOnly = true;
        return std::vector<DesignerRow>{
            en("Appearance", "AppearanceConstants"),
            row("AutoRedraw", K::Boolean),
            row("BackColor", K::Colour),
            row("ClipControls", K::Boolean),
            row("ContinuousScroll", K::Boolean),
            en("DrawMode", "DrawModeConstants"),
            en("DrawStyle", "DrawStyleConstants"),
            row("DrawWidth", K::Integer),
            row("FillColor", K::Colour),
            en("FillStyle", "FillStyleConstants"),
            font("FontBold", K::Boolean, 3),
            font("FontItalic", K::Boolean, 4),
            font("FontName", K::String, 0),
            font("FontSize", K::Single, 2),
            font("FontStrikethru", K::Boolean, 6),
            row("FontTransparent", K::Boolean),
            font("FontUnderline", K::Boolean, 5),
            row("ForeColor", K::Colour),
            row("Height", K::Single),
            row("HScrollSmallChange", K::Single),
            hyperlink,
            row("KeyPreview", K::Boolean),
            en("MousePointer", "MousePointerConstants"),
            en("OLEDropMode", "OLEDropConstants"),
            en("PaletteMode", "PaletteModeConstants"),
            row("RightToLeft", K::Boolean),
            row("ScaleHeight", K::Single),
            row("ScaleLeft", K::Single),
            en("ScaleMode", "ScaleModeConstants"),
            row("ScaleTop", K::Single),
            row("ScaleWidth", K::Single),
            en("ScrollBars", "ScrollBarConstants"),
            row("Tag", K::String),
            row("VScrollSmallChange", K::Single),
            row("Width", K::Single),
        };
    }();
    return rows;
}

std::span<const DesignerRow> propertyPageRows()
{
    static const std::vector<DesignerRow> rows = {
        en("Appearance", "AppearanceConstants"),
        row("AutoRedraw", K::Boolean),
        row("BackColor", K::Colour),
        row("Caption", K::String),
        row("ClipControls", K::Boolean),
        en("DrawMode", "DrawModeConstants"),
        en("DrawStyle", "DrawStyleConstants"),
        row("DrawWidth", K::Integer),
        row("FillColor", K::Colour),
        en("FillStyle", "FillStyleConstants"),
        font("FontBold", K::Boolean, 3),
        font("FontItalic", K::Boolean, 4),
        font("FontName", K::String, 0),
        font("FontSize", K::Single, 2),
        font("FontStrikethru", K::Boolean, 6),
        row("FontTransparent", K::Boolean),
        font("FontUnderline", K::Boolean, 5),
        row("ForeColor", K::Colour),
        row("Height", K::Single),
        row("HelpContextID", K::Long),
        row("KeyPreview", K::Boolean),
        en("MousePointer", "MousePointerConstants"),
        en("OLEDropMode", "OLEDropConstants"),
        en("PaletteMode", "PaletteModeConstants"),
        row("RightToLeft", K::Boolean),
        row("ScaleHeight", K::Single),
        row("ScaleLeft", K::Single),
        en("ScaleMode", "ScaleModeConstants"),
        row("ScaleTop", K::Single),
        row("ScaleWidth", K::Single),
        row("Tag", K::String),
        row("Width", K::Single),
    };
    return rows;
}

std::span<const DesignerRow> userConnectionRows()
{
    static const std::vector<DesignerRow> rows = [] {
        std::vector<DesignerRow> out;
        for (const char* name : {"Connect", "Owner", "QueryTimeout", "LoginTimeout", "LogMessages", "Updatable",
                                 "Version", "Transactions", "CursorDriver", "AsyncCheckInterval"}) {
            const bool number = qstrcmp(name, "QueryTimeout") == 0 || qstrcmp(name, "LoginTimeout") == 0;
            DesignerRow r{name, number ? K::Long : K::String};
            r.readOnly = true;
            r.asText = !number;
            out.push_back(r);
        }
        return out;
    }();
    return rows;
}

namespace {

const char* const kProgIds[] = {
    "vb.checkbox", "vb.combobox", "vb.commandbutton", "vb.data", "vb.dirlistbox", "vb.drivelistbox",
    "vb.filelistbox", "vb.frame", "vb.hscrollbar", "vb.image", "vb.label", "vb.line", "vb.listbox",
    "vb.menu", "vb.ole", "vb.optionbutton", "vb.picturebox", "vb.shape", "vb.textbox", "vb.timer",
    "vb.vscrollbar",
};

// "0-7, 9, 10, 12, 14-16, 18" as a bit mask.
uint32_t types(const char* spec)
{
    uint32_t mask = 0;
    for (const QString& part : QString::fromLatin1(spec).split(u',', Qt::SkipEmptyParts)) {
        const QStringList ends = part.trimmed().split(u'-');
        const int from = ends.first().toInt();
        const int to = ends.last().toInt();
        for (int t = from; t <= to; ++t) mask |= 1u << unsigned(t);
    }
    return mask;
}

ControlRow c(const char* name, ValueKind kind, const char* spec, ControlSpecial special = ControlSpecial::None)
{
    return ControlRow{name, kind, nullptr, types(spec), special};
}
ControlRow ce(const char* name, const char* enumName, const char* spec)
{
    return ControlRow{name, K::Enum, enumName, types(spec)};
}

const std::vector<ControlRow>& allControlRows()
{
    static const char* const kFont = "0-7, 10, 12, 15, 16, 18";
    static const char* const kSize = "0-10, 12, 14-18, 20";
    static const std::vector<ControlRow> rows = [] {
        ControlRow dataFormat{"DataFormat", K::Object, nullptr, types("0, 1, 9, 10, 12, 16, 18"), ControlSpecial::DataFormat,
                              true};
        return std::vector<ControlRow>{
            ce("Align", "AlignConstants", "3, 16"),
            ce("Alignment", "AlignmentConstants", "0, 10, 15, 18"),
            ce("Appearance", "AppearanceConstants", "0-7, 9, 10, 12, 14-16, 18"),
            c("Archive", K::Boolean, "6"),
            ce("AutoActivate", "AutoActivateConstants", "14"),
            c("AutoRedraw", K::Boolean, "16"),
            c("AutoSize", K::Boolean, "10, 16"),
            c("AutoVerbMenu", K::Boolean, "14"),
            c("BackColor", K::Colour, "0-7, 10, 12, 14-18"),
            ce("BackStyle", "BackStyleConstants", "10, 14, 17"),
            ce("BOFAction", "BOFActionConstants", "3"),
            c("BorderColor", K::Colour, "11, 17"),
            ce("BorderStyle", "FormBorderStyleConstants", "7, 9-11, 14, 16-18"),
            c("BorderWidth", K::Integer, "11, 17"),
            c("Cancel", K::Boolean, "2"),
            c("Caption", K::String, "0, 2, 3, 7, 10, 13, 15"),
            c("CausesValidation", K::Boolean, "0-2, 4-6, 8, 12, 14-16, 18, 20"),
            c("Checked", K::Boolean, "13"),
            c("Class", K::String, "14"),
            c("ClipControls", K::Boolean, "7, 16"),
            c("Columns", K::Integer, "12"),
            c("Connect", K::String, "3"),
            c("DatabaseName", K::String, "3"),
            c("DataField", K::String, "0, 1, 9, 10, 12, 14, 16, 18"),
            dataFormat,
            c("DataMember", K::String, "0, 1, 9, 10, 12, 16, 18"),
            c("DataText", K::String, "14"),
            c("Default", K::Boolean, "2"),
            ce("DefaultCursorType", "DefaultCursorTypeConstants", "3"),
            ce("DefaultType", "WorkspaceTypeConstants", "3"),
            ce("DisplayType", "OLEDisplayConstants", "14"),
            ce("DragMode", "DragModeConstants", "0-10, 12, 14-16, 18, 20"),
            ce("DrawMode", "DrawModeConstants", "11, 16, 17"),
            ce("DrawStyle", "DrawStyleConstants", "16"),
            c("DrawWidth", K::Integer, "16"),
            c("Drive", K::String, "5"),
            c("Enabled", K::Boolean, "0-10, 12-16, 18-20"),
            ce("EOFAction", "EOFActionConstants", "3"),
            c("Exclusive", K::Boolean, "3"),
            c("FileName", K::String, "6"),
            c("FileNumber", K::Integer, "14"),
            c("FillColor", K::Colour, "16, 17"),
            ce("FillStyle", "FillStyleConstants", "16, 17"),
            c("FontBold", K::Boolean, kFont),
            c("FontItalic", K::Boolean, kFont),
            c("FontName", K::String, kFont),
            c("FontSize", K::Single, kFont),
            c("FontStrikethru", K::Boolean, kFont),
            c("FontTransparent", K::Boolean, "16"),
            c("FontUnderline", K::Boolean, kFont),
            c("ForeColor", K::Colour, "0, 1, 3-7, 10, 12, 15, 16, 18"),
            c("Format", K::String, "14"),
            c("Height", K::Single, kSize),
            c("HelpContextID", K::Long, "0-2, 4-8, 12-16, 18, 20"),
            c("HideSelection", K::Boolean, "18"),
            c("Hidden", K::Boolean, "6"),
            c("HostName", K::String, "14"),
            c("IntegralHeight", K::Boolean, "1, 12"),
            c("Interval", K::Long, "19"),
            c("LargeChange", K::Integer, "8, 20"),
            c("Left", K::Single, kSize),
            c("LinkItem", K::String, "10, 16, 18"),
            ce("LinkMode", "LinkModeConstants", "10, 16, 18"),
            c("LinkTimeout", K::Integer, "10, 16, 18"),
            c("LinkTopic", K::String, "10, 16, 18"),
            c("List", K::String, "1, 4-6, 12", ControlSpecial::List),
            c("Locked", K::Boolean, "1, 18"),
            c("MaskColor", K::Colour, "0, 2, 15"),
            c("Max", K::Integer, "8, 20"),
            c("MaxLength", K::Long, "18"),
            c("Min", K::Integer, "8, 20"),
            c("MiscFlags", K::Integer, "14"),
            ce("MousePointer", "MousePointerConstants", "0-10, 12, 14-16, 18, 20"),
            c("MultiLine", K::Boolean, "18"),
            c("MultiSelect", K::Integer, "6, 12"),
            c("Normal", K::Boolean, "6"),
            c("Object", K::Object, "21", ControlSpecial::Object),
            ce("OLEDragMode", "OLEDragConstants", "1, 4, 6, 9, 12, 16, 18"),
            c("OLEDropAllowed", K::Boolean, "14"),
            ce("OLEDropMode", "OLEDropConstants", "0-7, 9, 10, 12, 15, 16, 18"),
            ce("OLETypeAllowed", "OLEContainerConstants", "14"),
            c("Options", K::Integer, "3"),
            c("PasswordChar", K::String, "18"),
            c("Path", K::String, "4, 6"),
            c("Pattern", K::String, "6"),
            c("ReadOnly", K::Boolean, "3, 6"),
            ce("RecordsetType", "RecordSetTypeConstants", "3"),
            c("RecordSource", K::String, "3"),
            c("RightToLeft", K::Boolean, "0-3, 7, 8, 10, 12, 15, 16, 18, 20"),
            c("ScaleHeight", K::Single, "16"),
            c("ScaleLeft", K::Single, "16"),
            ce("ScaleMode", "ScaleModeConstants", "16"),
            c("ScaleTop", K::Single, "16"),
            c("ScaleWidth", K::Single, "16"),
            ce("ScrollBars", "ScrollBarConstants", "18"),
            ce("Shape", "ShapeConstants", "17"),
            ce("SizeMode", "SizeModeConstants", "14"),
            c("SmallChange", K::Integer, "8, 20"),
            c("Sorted", K::Boolean, "1, 12"),
            c("SourceDoc", K::String, "14"),
            c("SourceItem", K::String, "14"),
            c("Stretch", K::Boolean, "9"),
            ce("Style", "ButtonConstants", "0-2, 12, 15"),
            c("System", K::Boolean, "6"),
            c("TabIndex", K::Integer, "0-2, 4-8, 10, 12, 14-16, 18, 20"),
            c("TabStop", K::Boolean, "0-2, 4-6, 8, 12, 14-16, 18, 20"),
            c("Tag", K::String, "0-21", ControlSpecial::Tag),
            c("Text", K::String, "1, 12, 18"),
            c("ToolTipText", K::String, "0-7, 9, 10, 12, 15, 16, 18"),
            c("Top", K::Single, kSize),
            ce("UpdateOptions", "UpdateOptionsConstants", "14"),
            c("UseMaskColor", K::Boolean, "0, 2, 15"),
            c("UseMnemonic", K::Boolean, "10"),
            c("Value", K::Integer, "0, 2, 8, 15, 20"),
            c("Verb", K::Integer, "14"),
            c("Visible", K::Boolean, "0-18, 20"),
            c("WhatsThisHelpID", K::Long, "0-10, 12, 14-16, 18, 20"),
            c("Width", K::Single, kSize),
            c("WindowList", K::Boolean, "13"),
            c("WordWrap", K::Boolean, "10"),
            c("X1", K::Single, "11"),
            c("X2", K::Single, "11"),
            c("Y1", K::Single, "11"),
            c("Y2", K::Single, "11"),
        };
    }();
    return rows;
}

}  // namespace

ControlType controlTypeOf(const QString& progId)
{
    const QByteArray lower = progId.toLower().toLatin1();
    for (int t = 0; t < vbCustomControl; ++t)
        if (lower == kProgIds[t]) return ControlType(t);
    return vbCustomControl;
}

const char* controlProgId(ControlType type)
{
    return type >= 0 && type < vbCustomControl ? kProgIds[type] : "";
}

std::span<const ControlRow> controlRows()
{
    static const std::vector<ControlRow> rows = [] {
        std::vector<ControlRow> out;
        for (const ControlRow& r : allControlRows())
            if (!r.vb6Only || kBuild.version == 6) out.push_back(r);
        return out;
    }();
    return rows;
}

}  // namespace kxvb
