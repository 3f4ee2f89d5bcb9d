#pragma once
// Reading and writing design-time property values in their file form: the
// value tokens of the property tables' types, the Font and DataFormat
// groups, and the helpers the property objects share. Internal to the
// stand-in.

#include "ObjectSupport.h"
#include "PropertyTable.h"
#include "SideFile.h"

#include "os/Ansi.h"

namespace vbide {

bool same(const QString& a, const QString& b);
// The value a token of `type` stands for ("-1  'True" is True).
com::Variant decode(const QByteArray& token, PropType type);
// The token of a value of `type`; 380 when it does not convert.
QByteArray encode(const com::Variant& value, PropType type);
bool equalValues(const com::Variant& a, const com::Variant& b);
inline SourceFile& sourceOf(const Target& t) { return *t.component->source; }
const SourceFile::Group* groupOf(const SourceFile::Block& b, const QString& name);
// The table entries of a target (for an ActiveX designer, by its designer id).
const std::vector<PropInfo>& tableOf(const Target& t);
// The table entry of a property, or for a line the table does not list one
// made in `scratch`; null when the target has no such property.
const PropInfo* infoFor(const Target& t, const QString& name, PropInfo* scratch);
// Property.Object: the Font, DataFormat or Hyperlink object, else null.
com::ComPtr<com::IDispatch> objectOf(const std::shared_ptr<IdeState>& s, const Target& t, const QString& name);

}  // namespace vbide
