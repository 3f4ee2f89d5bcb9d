#pragma once
// PropertyBag: the design-time properties of one control as name and value
// pairs. Names compare without regard to case (kept in lower case, as the
// stored window designs hold them).
//  - ReadProperty with a default gives the default when the name is absent;
//    without one an absent name reads as Empty (0 or "" when converted).
//  - WriteProperty with a default removes the name when the value equals the
//    default (same type and value after converting to the default's type),
//    so only values that differ are stored; without one it always stores.
//  - Pictures are kept beside the values: a null image is no picture and
//    is never stored.
// Not thread-safe; a value type.

#include "UiGlobal.h"
#include <com/Variant.h>
#include <QImage>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>

namespace ui {

class KXUI_API PropertyBag {
public:
    com::Variant ReadProperty(const QString& name, const std::optional<com::Variant>& defaultValue = std::nullopt) const;
    void WriteProperty(const QString& name, const com::Variant& value,
                       const std::optional<com::Variant>& defaultValue = std::nullopt);

    QImage ReadPicture(const QString& name) const;
    void WritePicture(const QString& name, const QImage& picture);

    bool contains(const QString& name) const;
    // The stored names (values and pictures), lower case, sorted.
    QStringList names() const;
    void clear();

private:
    std::map<QString, com::Variant> m_values;
    std::map<QString, QImage> m_pictures;
};

}  // namespace ui
