/*
 * Turns the interface tables of the component classes into tab-separated text rows. componentRows
 * walks wrapperKinds, takes each class name from wrapperInfo and passes the matching dispatch
 * table to addClass, which appends one row per readable property. Control and Procedure, which
 * have no wrapper kind, come last.
 */
#include "ComponentRows.h"

#include "ComponentWrapper.h"

#include "../Build.h"

#include <com/DispatchObject.h>

#include <QSet>

using namespace Qt::StringLiterals;

namespace kxvb {

namespace {

enum DataType { kText = 0, kFontName = 1, kCode = 2, kFileName = 3 };

// Joins seven fields; the fifth is a fixed 0 and the last is empty, so a row ends in a TAB. A
// kept, updatable text property Name of Form gives Form, Name, 1, 1, 0, 0 and the empty field.
QString row(const QString& cls, const QString& property, bool kept, bool updatable, int dataType)
{
    return QStringList{cls, property, kept ? u"1"_s : u"0"_s, updatable ? u"1"_s : u"0"_s, u"0"_s,
                       QString::number(dataType), QString()}
        .join(u'\t');
}

// The rows of one class from its interface table: each property get in
// table order, updatable when the table has its put.
void addClass(QStringList& out, const QString& cls, const com::InterfaceDescription& table)
{
    QStringList names;
    QSet<QString> puts;
    // Gets and puts are collected before a row is written, because a put may stand before its get
    // (Name in Form) or after it (Name in UserConnection).
    for (const auto& m : table.members()) {
        if (m.kind == com::INVOKE_PROPERTYGET && !names.contains(m.name)) names << m.name;
        if (m.kind == com::INVOKE_PROPERTYPUT) puts.insert(m.name);
    }
    for (const QString& name : names) {
        const bool object = name == u"Object"_s || name == u"DataFormat"_s || name == u"HyperLink"_s;
        const bool collection = name == u"Controls"_s || name == u"Procedures"_s;
        int dataType = kText;
        if (name == u"Text"_s && cls == u"Procedure"_s) dataType = kCode;
        if (name == u"FontName"_s) dataType = kFontName;
        if (name == u"BuildFile"_s || name == u"SourceFile"_s) dataType = kFileName;
        // An object is neither kept nor updatable, even if it has a put; Controls and Procedures
        // are kept but not updatable.
        out << row(cls, name, !object, !object && !collection && puts.contains(name), dataType);
    }
}

}  // namespace

QStringList componentRows()
{
    QStringList out;
    for (WrapperKind kind : wrapperKinds()) {
        const QString cls = QString::fromUtf16(wrapperInfo(kind).className);
        // wrapperKinds goes by kBuild.version and these cases by KXVB_HAS_VB6_ONLY, so both must
        // describe the same build, or a kind would get no rows.
        switch (kind) {
        case WrapperKind::Form: addClass(out, cls, Form::dispatchTable()); break;
        case WrapperKind::Module: addClass(out, cls, Module::dispatchTable()); break;
        case WrapperKind::ClassModule: addClass(out, cls, ClassModule::dispatchTable()); break;
        case WrapperKind::Designer: addClass(out, cls, Designer::dispatchTable()); break;
        case WrapperKind::UserControl: addClass(out, cls, UserControl::dispatchTable()); break;
        case WrapperKind::UserDocument: addClass(out, cls, UserDocument::dispatchTable()); break;
        case WrapperKind::PropertyPage: addClass(out, cls, PropertyPage::dispatchTable()); break;
#if KXVB_HAS_VB6_ONLY
        case WrapperKind::DHTMLPage: addClass(out, cls, DHTMLPage::dispatchTable()); break;
        case WrapperKind::UserConnection: addClass(out, cls, UserConnection::dispatchTable()); break;
#else
        default: break;
#endif
        }
    }
    addClass(out, u"Control"_s, Control::dispatchTable());
    addClass(out, u"Procedure"_s, Procedure::dispatchTable());
    return out;
}

}  // namespace kxvb
