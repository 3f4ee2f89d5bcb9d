#include "PropertyBag.h"

namespace ui {

namespace {

bool sameValue(const com::Variant& value, const com::Variant& defaultValue)
{
    if (value == defaultValue) return true;
    com::Variant converted;
    if (com::FAILED(value.changeType(converted, defaultValue.vt()))) return false;
    return converted == defaultValue;
}

}  // namespace

com::Variant PropertyBag::ReadProperty(const QString& name, const std::optional<com::Variant>& defaultValue) const
{
    auto it = m_values.find(name.toLower());
    if (it != m_values.end()) return it->second;
    return defaultValue ? *defaultValue : com::Variant();
}

void PropertyBag::WriteProperty(const QString& name, const com::Variant& value,
                                const std::optional<com::Variant>& defaultValue)
{
    const QString key = name.toLower();
    if (defaultValue && sameValue(value, *defaultValue))
        m_values.erase(key);
    else
        m_values[key] = value;
}

QImage PropertyBag::ReadPicture(const QString& name) const
{
    auto it = m_pictures.find(name.toLower());
    return it == m_pictures.end() ? QImage() : it->second;
}

void PropertyBag::WritePicture(const QString& name, const QImage& picture)
{
    if (picture.isNull())
        m_pictures.erase(name.toLower());
    else
        m_pictures[name.toLower()] = picture;
}

bool PropertyBag::contains(const QString& name) const
{
    const QString key = name.toLower();
    return m_values.count(key) || m_pictures.count(key);
}

QStringList PropertyBag::names() const
{
    QStringList out;
    for (const auto& [k, v] : m_values) out << k;
    for (const auto& [k, v] : m_pictures) out << k;
    out.sort();
    return out;
}

void PropertyBag::clear()
{
    m_values.clear();
    m_pictures.clear();
}

}  // namespace ui
