#pragma once
// The ids of the DAO-side wrapper classes (tables, fields, indexes,
// queries, relationships, import specifications and their columns) and of
// the import specifications' enumerations. Published (the Access 2000
// build's): stored interface documents name them; they never change.

#include "../base/Build.h"

namespace kxac90 {

struct DaoIds {
    ClassIds table, fields, field, indexes, index, query, relationship, importSpec, importSpecColumns,
        importSpecColumn;
    const char16_t* dateOrderConstants;
    const char16_t* fileFormatConstants;
    const char16_t* fileTypeConstants;
};

#if KXAC_BUILD == 80
// The Access 97 build's classes have ids of their own, name-based as its
// others are (UUID version 5, under the kxac80 library id, of the Access 2000
// id text in upper case). Registered side by side, an object is classified
// by its class id, and a class leads to its sub-objects' classes (a table to
// its fields, which lack Precision here): a shared id would read one
// build's objects through the other build's interface.
inline constexpr DaoIds kDaoIds{
    {u"{F791FD0B-60B0-5AF4-8078-DDC1DC4E89FB}", u"{4ABB1D88-6564-5D3C-BE0C-0ED8A858566B}"},
    {u"{483219EC-F432-5726-BD67-FD28FA9BD20C}", u"{E133DA3A-F9FB-538C-90DC-54ECCCB20ED0}"},
    {u"{A53A2435-C257-5422-AA77-A02C7AF1DCCE}", u"{9D8FBE66-68B9-518F-AA99-E1C7D07A737C}"},
    {u"{44F72EA4-384A-56E0-A624-BFEE3A720F6B}", u"{1325354F-2C54-54A4-8B02-47D22994E415}"},
    {u"{A7FF2538-C9BC-5198-B296-F2B2FD9596D1}", u"{7755EC3C-DBD1-5806-BF37-A57AEF3CD3E2}"},
    {u"{E2E00AA4-26B8-5EB8-BF92-7B5167366B63}", u"{8B02CC81-2331-5E8A-90BC-2000014D4426}"},
    {u"{B186EDA4-AF28-5780-8807-5E669CA6E96C}", u"{735902D8-CD88-5378-8A59-D1C62E7C48EC}"},
    {u"{71FCC8E9-DE6E-5685-BC0E-6A0372869221}", u"{DB5955C5-33B3-57C1-9F61-C374AE1D51DC}"},
    {u"{4FCDDDE7-4516-5930-9157-F4C9BA29785F}", u"{66CFE3DE-D39A-5832-BC9F-5A4E64DA5FA4}"},
    {u"{3F727BB5-6F9A-578E-95D6-174DCC43B2C5}", u"{70C7F2B2-0C61-5073-9F5D-58BFAB22ED20}"},
    u"{78F32948-B8BF-4A2B-BA28-035132564C7D}",
    u"{50D406DA-9F1C-49F4-A0D0-7779389126AD}",
    u"{DCC64462-D709-4202-A12A-C65E4B6FD390}",
};
#else
inline constexpr DaoIds kDaoIds{
    {u"{EA817914-0C18-4EEE-81A0-48F9C1830EE3}", u"{4F3026A3-AB05-40CF-881F-4D28268B2A4F}"},
    {u"{28AC17A5-1EEA-43D8-8C44-6F6A17775B79}", u"{F26541BB-F72C-48FB-854A-4537AE90F3DB}"},
    {u"{63AFF8B0-5625-4CD9-8DC8-7AACF3BECC32}", u"{8895872E-E020-4287-9C92-9E45A2BCCD12}"},
    {u"{594850BC-12E0-462D-87A5-C21DAE9E2927}", u"{5E8B0793-24CB-4876-BC99-9A71D118D516}"},
    {u"{C1774518-E79F-4D4E-84DA-910E283573BF}", u"{18B47239-DA2E-4DBC-9CB3-E5C72250379A}"},
    {u"{14F8BB64-E0FE-417B-B08E-C5B6EFA19A78}", u"{0BC500E7-DE84-4A23-9839-784315FECCB6}"},
    {u"{1E33883C-CC85-4EFE-8909-42C957ACA655}", u"{C1D21B1C-5C55-454B-885C-2E915241D210}"},
    {u"{00461DE0-F51B-4152-900F-E90AA27224C5}", u"{49748778-F84F-463D-910B-785918C56A58}"},
    {u"{A55FBBEB-69BE-4242-BB6B-0A93C8DE7FD4}", u"{AEB07635-2AD6-4D15-A934-367381A6CC60}"},
    {u"{420A4029-8AD1-45DD-8F60-6264AF87CC06}", u"{9D25D3C1-C86B-463B-BE5B-F255CA4BFBAA}"},
    u"{78F32948-B8BF-4A2B-BA28-035132564C7D}",
    u"{50D406DA-9F1C-49F4-A0D0-7779389126AD}",
    u"{DCC64462-D709-4202-A12A-C65E4B6FD390}",
};
#endif

}  // namespace kxac90
