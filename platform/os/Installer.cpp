#include "Installer.h"

#include <registry/Registry.h>

#include <QFileInfo>
#include <QRegularExpression>

namespace os {

namespace {

QString featureKey(const QString& productCode, const QString& feature)
{
    return installerProductKey(productCode) + QStringLiteral("\\Features\\") + feature;
}

QString componentKey(const QString& productCode, const QString& componentId)
{
    return installerProductKey(productCode) + QStringLiteral("\\Components\\") + componentId;
}

// A name that is one key: no backslash, not empty.
bool isKeyName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('\\'));
}

// The feature's stored state, or UNKNOWN; *keyPath gets its KeyPath.
INSTALLSTATE storedFeatureState(const QString& productCode, const QString& feature, QString* keyPath)
{
    if (!isInstallerProductCode(productCode) || feature.isEmpty()) return INSTALLSTATE_INVALIDARG;
    if (!isKeyName(feature) || !reg::keyExists(installerProductKey(productCode))) return INSTALLSTATE_UNKNOWN;
    reg::DWORD state = 0;
    if (!reg::readDword(featureKey(productCode, feature), QStringLiteral("State"), &state))
        return INSTALLSTATE_UNKNOWN;
    if (keyPath) reg::readString(featureKey(productCode, feature), QStringLiteral("KeyPath"), keyPath);
    return static_cast<INSTALLSTATE>(state);
}

}  // namespace

QString installerProductsKey()
{
    return QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrix\\StandIns\\Installer\\Products");
}

QString installerProductKey(const QString& productCode)
{
    return installerProductsKey() + QLatin1Char('\\') + productCode;
}

bool isInstallerProductCode(const QString& code)
{
    static const QRegularExpression form(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    return form.match(code).hasMatch();
}

INSTALLSTATE MsiUseFeature(const QString& productCode, const QString& feature)
{
    QString keyPath;
    const INSTALLSTATE state = storedFeatureState(productCode, feature, &keyPath);
    if ((state == INSTALLSTATE_LOCAL || state == INSTALLSTATE_SOURCE) && !keyPath.isEmpty() &&
        !QFileInfo::exists(keyPath))
        return INSTALLSTATE_ABSENT;
    return state;
}

INSTALLSTATE MsiQueryFeatureState(const QString& productCode, const QString& feature)
{
    return storedFeatureState(productCode, feature, nullptr);
}

DWORD MsiEnumProducts(DWORD index, QString* productCode)
{
    QStringList codes;
    for (const QString& name : reg::subKeys(installerProductsKey()))
        if (isInstallerProductCode(name)) codes << name;
    if (index >= DWORD(codes.size())) return ERROR_NO_MORE_ITEMS;
    if (productCode) *productCode = codes.at(qsizetype(index));
    return ERROR_SUCCESS;
}

DWORD MsiGetProductInfo(const QString& productCode, const QString& property, QString* value)
{
    if (!isInstallerProductCode(productCode) || property.isEmpty()) return ERROR_INVALID_PARAMETER;
    if (!reg::keyExists(installerProductKey(productCode))) return ERROR_UNKNOWN_PRODUCT;
    if (property != QLatin1String("ProductName")) return ERROR_UNKNOWN_PROPERTY;
    QString text;
    if (!reg::readString(installerProductKey(productCode), property, &text)) return ERROR_UNKNOWN_PROPERTY;
    if (value) *value = text;
    return ERROR_SUCCESS;
}

INSTALLSTATE MsiGetComponentPath(const QString& productCode, const QString& componentId, QString* path)
{
    if (!isInstallerProductCode(productCode) || componentId.isEmpty()) return INSTALLSTATE_INVALIDARG;
    if (!isKeyName(componentId)) return INSTALLSTATE_UNKNOWN;
    const QString key = componentKey(productCode, componentId);
    reg::DWORD state = 0;
    if (!reg::keyExists(installerProductKey(productCode)) || !reg::readDword(key, QStringLiteral("State"), &state))
        return INSTALLSTATE_UNKNOWN;
    QString text;
    reg::readString(key, QStringLiteral("Path"), &text);
    if (path) *path = text;
    return static_cast<INSTALLSTATE>(state);
}

DWORD installerAddProduct(const QString& productCode, const QString& productName, const QString& feature,
                          INSTALLSTATE state, const QString& keyPath)
{
    if (!isInstallerProductCode(productCode) || !isKeyName(feature)) return ERROR_INVALID_PARAMETER;
    reg::LONG r = reg::writeString(installerProductKey(productCode), QStringLiteral("ProductName"), productName);
    if (r != reg::ERROR_SUCCESS) return DWORD(r);
    const QString key = featureKey(productCode, feature);
    r = reg::writeDword(key, QStringLiteral("State"), static_cast<reg::DWORD>(state));
    if (r != reg::ERROR_SUCCESS) return DWORD(r);
    if (keyPath.isEmpty()) {
        reg::HKEY root = 0;
        QString sub;
        reg::HKEY handle = 0;
        if (reg::splitKeyPath(key, &root, &sub) &&
            reg::RegOpenKeyEx(root, sub, 0, reg::KEY_SET_VALUE, &handle) == reg::ERROR_SUCCESS) {
            reg::RegDeleteValue(handle, QStringLiteral("KeyPath"));
            reg::RegCloseKey(handle);
        }
        return ERROR_SUCCESS;
    }
    return DWORD(reg::writeString(key, QStringLiteral("KeyPath"), keyPath));
}

DWORD installerAddComponent(const QString& productCode, const QString& componentId, INSTALLSTATE state,
                            const QString& path)
{
    if (!isInstallerProductCode(productCode) || !isKeyName(componentId)) return ERROR_INVALID_PARAMETER;
    if (!reg::keyExists(installerProductKey(productCode))) return ERROR_UNKNOWN_PRODUCT;
    const QString key = componentKey(productCode, componentId);
    reg::LONG r = reg::writeDword(key, QStringLiteral("State"), static_cast<reg::DWORD>(state));
    if (r != reg::ERROR_SUCCESS) return DWORD(r);
    return DWORD(reg::writeString(key, QStringLiteral("Path"), path));
}

DWORD installerRemoveProduct(const QString& productCode)
{
    if (!isInstallerProductCode(productCode)) return ERROR_INVALID_PARAMETER;
    if (!reg::keyExists(installerProductKey(productCode))) return ERROR_UNKNOWN_PRODUCT;
    return DWORD(reg::deleteKeyTree(installerProductKey(productCode)));
}

}  // namespace os
