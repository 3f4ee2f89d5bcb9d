#pragma once
// The ids of the DAO-side wrapper classes (tables, fields, indexes,
// queries, relationships, import specifications and their columns) and of
// the import specifications' enumerations. Published: stored interface
// documents name them; they never change.

#include "../Build.h"

namespace kxac90 {

struct DaoIds {
    ClassIds table, fields, field, indexes, index, query, relationship, importSpec, importSpecColumns,
        importSpecColumn;
    const char16_t* dateOrderConstants;
    const char16_t* fileFormatConstants;
    const char16_t* fileTypeConstants;
};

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

}  // namespace kxac90
