#pragma once
// The type-library identities of the Access-side wrappers of data/: class
// and default-interface ids of Macro, MacroLine, MacroLines, Module,
// Procedures, Procedure, CommandBar, CommandBarControls and
// CommandBarControl, and the type ids of the command bars' enumerations. Published (the Access 2000 build's):
// stored interface documents name them; they never change.

#include "../base/Build.h"

namespace kxac90::code {

#if KXAC_BUILD == 80
// The Access 97 build's classes have ids of their own, name-based as its
// others are (UUID version 5, under the kxac80 library id, of the ids below
// in upper case). Registered side by side, an object is classified by its
// class id, and a class leads to its sub-objects' classes (a macro to its
// lines, which lack the later actions' arguments here): a shared id would
// read one build's objects through the other build's interface.
inline constexpr ClassIds kMacroIds{u"{FD3320A9-CAB6-574D-97C1-9B1E00581492}",
                                    u"{D8AB914C-AD9F-5A3D-B9E2-F9EFF4F7C9CC}"};
inline constexpr ClassIds kMacroLineIds{u"{1A117690-07D7-58FD-B916-6324DEB6FD50}",
                                        u"{9BC979AA-7C66-5EF1-AE6E-C9F6C9175532}"};
inline constexpr ClassIds kMacroLinesIds{u"{5E6239B1-46C4-5238-8EF2-5CE124A60FC6}",
                                         u"{3D8D4104-8F5E-51B0-ACD2-29C13374B8ED}"};
inline constexpr ClassIds kModuleIds{u"{6775F948-67B8-59C4-B9EA-3C33F6910763}",
                                     u"{08422675-85DB-588C-839B-0308923FB805}"};
inline constexpr ClassIds kProceduresIds{u"{84D265F8-4428-503F-A88A-0DEB6B314F17}",
                                         u"{C524544D-C083-55D4-A2F0-D366DD30BB71}"};
inline constexpr ClassIds kProcedureIds{u"{2DADF04C-A9FF-5F74-92C5-01E2527CA460}",
                                        u"{C25CE28A-8C81-570A-8731-1F743849A425}"};
inline constexpr ClassIds kCommandBarIds{u"{9DB79A8A-983F-585D-9B9D-0736EB51F47B}",
                                         u"{8F026AC6-C2C1-5E25-BD63-37C1BBBC636C}"};
inline constexpr ClassIds kCommandBarControlsIds{u"{D0AAF6AE-B9D4-5A89-AF74-EB3D55F6E462}",
                                                 u"{4FB35C87-8426-5D6B-A837-12201E994C06}"};
inline constexpr ClassIds kCommandBarControlIds{u"{729577BC-E12E-5117-A19E-B274ADB9DF72}",
                                                u"{D95227C9-5C7A-535A-963C-D4EE968B630C}"};
#else
inline constexpr ClassIds kMacroIds{u"{CC658DBC-4715-4CCF-8065-DD9925EED091}",
                                    u"{A3DD7DD4-9C75-4CCD-B5F0-4D227E290CAB}"};
inline constexpr ClassIds kMacroLineIds{u"{68261BE9-5238-407D-A99B-B9BEF95C9F86}",
                                        u"{696E966F-CD50-4222-A114-18089C9B634D}"};
inline constexpr ClassIds kMacroLinesIds{u"{14F440E0-4FB0-4CBB-A0F0-24029D0021F3}",
                                         u"{57B4F344-9439-418B-8601-A483611C3356}"};
inline constexpr ClassIds kModuleIds{u"{D21C6902-2174-47B3-98D8-EECB75658EBF}",
                                     u"{336BC332-4AC3-4548-91FE-6854C44F8855}"};
inline constexpr ClassIds kProceduresIds{u"{C58F6500-D994-43B7-A3D2-F3EA074548FA}",
                                         u"{D61E10A1-52FE-46AF-A38C-16B706F724AC}"};
inline constexpr ClassIds kProcedureIds{u"{77DF568F-B9B7-41B8-9D36-99CEC62574E6}",
                                        u"{CB086CF2-C590-43F9-BE18-3D6DC947F970}"};
inline constexpr ClassIds kCommandBarIds{u"{D2D2EF0A-4CB1-4181-A9DC-48831A2D646B}",
                                         u"{A28E27AB-F57B-44B3-8446-7448EA39A7FD}"};
inline constexpr ClassIds kCommandBarControlsIds{u"{DDEC57C7-4D4F-4519-A773-1A6E97F0CA8D}",
                                                 u"{3CCB993E-1BE6-46E6-B362-80E87802ACE0}"};
inline constexpr ClassIds kCommandBarControlIds{u"{E8749DF1-70A2-4A8E-8D69-AF84D1CEB3AB}",
                                                u"{52A7B6F4-F226-4F93-8AFF-24A4E8BD921D}"};
#endif

inline constexpr const char16_t* kDockingConstantsId = u"{60F14630-6071-4D56-B6EE-245CC0C47FE6}";
inline constexpr const char16_t* kCommandBarStateConstantsId = u"{0B638570-D006-45E2-A32D-5DF80CE1CDAE}";

}  // namespace kxac90::code
