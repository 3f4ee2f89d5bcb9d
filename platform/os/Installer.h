#pragma once
// The installer stand-in: the product, feature and component states that
// Windows Installer answers, kept in the registry under
//   HKEY_LOCAL_MACHINE\SOFTWARE\Kestrix\StandIns\Installer\Products\<code>
//     ProductName            REG_SZ
//     Features\<name>        State (REG_DWORD, a signed INSTALLSTATE),
//                            KeyPath (REG_SZ, the file that the feature's
//                            key component installs; may be missing)
//     Components\<id>        Path (REG_SZ), State (REG_DWORD, signed)
// A product code is a GUID in registry form: braces and 8-4-4-4-12
// upper-case hexadecimal digits. kxinstall adds and removes entries.
//
// Failure: nothing raises; every answer is an INSTALLSTATE or a Win32 error
// code as the installer gives it. A registry that cannot be read answers
// as if the entry were missing.
// Concurrency: any thread; every call reads the registry afresh, so another
// process's change shows at the next call.

#include "OsGlobal.h"

#include <QString>

namespace os {

using INSTALLSTATE = int32_t;
constexpr INSTALLSTATE INSTALLSTATE_BADCONFIG = -6;
constexpr INSTALLSTATE INSTALLSTATE_INCOMPLETE = -5;
constexpr INSTALLSTATE INSTALLSTATE_SOURCEABSENT = -4;
constexpr INSTALLSTATE INSTALLSTATE_MOREDATA = -3;
constexpr INSTALLSTATE INSTALLSTATE_INVALIDARG = -2;
constexpr INSTALLSTATE INSTALLSTATE_UNKNOWN = -1;
constexpr INSTALLSTATE INSTALLSTATE_BROKEN = 0;
constexpr INSTALLSTATE INSTALLSTATE_ADVERTISED = 1;
constexpr INSTALLSTATE INSTALLSTATE_ABSENT = 2;
constexpr INSTALLSTATE INSTALLSTATE_LOCAL = 3;
constexpr INSTALLSTATE INSTALLSTATE_SOURCE = 4;
constexpr INSTALLSTATE INSTALLSTATE_DEFAULT = 5;

constexpr DWORD ERROR_NO_MORE_ITEMS = 259;
constexpr DWORD ERROR_UNKNOWN_PRODUCT = 1605;
constexpr DWORD ERROR_UNKNOWN_PROPERTY = 1608;

// The registry key of all products, and of one.
KXOS_API QString installerProductsKey();
KXOS_API QString installerProductKey(const QString& productCode);
// True for a GUID in registry form (see above).
KXOS_API bool isInstallerProductCode(const QString& code);

// The state of a feature, as a program asks before it uses it:
// INSTALLSTATE_INVALIDARG for a code not in registry form or an empty
// feature name; INSTALLSTATE_UNKNOWN for a product or feature that is not
// installed; else the feature's State, except that a local or source
// feature (3 or 4) whose KeyPath file is gone is INSTALLSTATE_ABSENT.
KXOS_API INSTALLSTATE MsiUseFeature(const QString& productCode, const QString& feature);
// The same without the look at the KeyPath file.
KXOS_API INSTALLSTATE MsiQueryFeatureState(const QString& productCode, const QString& feature);
// The product code at a 0-based index, in the order of the products' keys;
// ERROR_NO_MORE_ITEMS past the end.
KXOS_API DWORD MsiEnumProducts(DWORD index, QString* productCode);
// A product property; only "ProductName" is kept. ERROR_INVALID_PARAMETER
// for a code not in registry form, ERROR_UNKNOWN_PRODUCT, or
// ERROR_UNKNOWN_PROPERTY for another property or a product without it.
KXOS_API DWORD MsiGetProductInfo(const QString& productCode, const QString& property, QString* value);
// A component's path and state: INSTALLSTATE_INVALIDARG for a code not in
// registry form or an empty id, INSTALLSTATE_UNKNOWN for an unknown product
// or component; else its State, with its Path in *path.
KXOS_API INSTALLSTATE MsiGetComponentPath(const QString& productCode, const QString& componentId,
                                          QString* path);

// What kxinstall writes: a product with its name and one feature
// (KeyPath left out when empty), replacing the feature's earlier values;
// and the removal of a product with everything below it. Win32 error codes.
KXOS_API DWORD installerAddProduct(const QString& productCode, const QString& productName,
                                   const QString& feature, INSTALLSTATE state, const QString& keyPath);
KXOS_API DWORD installerAddComponent(const QString& productCode, const QString& componentId,
                                     INSTALLSTATE state, const QString& path);
KXOS_API DWORD installerRemoveProduct(const QString& productCode);

}  // namespace os
