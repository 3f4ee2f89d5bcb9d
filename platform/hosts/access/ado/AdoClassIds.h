#pragma once
// The class id of ADODB.Connection.
#define KXADO_CONNECTION_CLSID "{6A1C2F30-5B7E-4C21-9D0A-3E4F71C0A127}"
