#pragma once
// The type-library identities of the Access-side wrappers of data/: class
// and default-interface ids of Macro, MacroLine, MacroLines, Module,
// CommandBar, CommandBarControls and CommandBarControl, and the type ids of
// the command bars' enumerations. Published (the Access 2000 build's):
// stored interface documents name them; they never change.

#include "../Build.h"

namespace kxac90::code {

inline constexpr ClassIds kMacroIds{u"{CC658DBC-4715-4CCF-8065-DD9925EED091}",
                                    u"{A3DD7DD4-9C75-4CCD-B5F0-4D227E290CAB}"};
#if KXAC_BUILD == 80
// The Access 97 build's macro line lacks the later actions' arguments, so it
// has ids of its own (name-based, as the build's others are, from the ids
// below): registered side by side, an interface id names one layout only.
inline constexpr ClassIds kMacroLineIds{u"{1A117690-07D7-58FD-B916-6324DEB6FD50}",
                                        u"{9BC979AA-7C66-5EF1-AE6E-C9F6C9175532}"};
#else
inline constexpr ClassIds kMacroLineIds{u"{68261BE9-5238-407D-A99B-B9BEF95C9F86}",
                                        u"{696E966F-CD50-4222-A114-18089C9B634D}"};
#endif
inline constexpr ClassIds kMacroLinesIds{u"{14F440E0-4FB0-4CBB-A0F0-24029D0021F3}",
                                         u"{57B4F344-9439-418B-8601-A483611C3356}"};
inline constexpr ClassIds kModuleIds{u"{D21C6902-2174-47B3-98D8-EECB75658EBF}",
                                     u"{336BC332-4AC3-4548-91FE-6854C44F8855}"};
inline constexpr ClassIds kCommandBarIds{u"{D2D2EF0A-4CB1-4181-A9DC-48831A2D646B}",
                                         u"{A28E27AB-F57B-44B3-8446-7448EA39A7FD}"};
inline constexpr ClassIds kCommandBarControlsIds{u"{DDEC57C7-4D4F-4519-A773-1A6E97F0CA8D}",
                                                 u"{3CCB993E-1BE6-46E6-B362-80E87802ACE0}"};
inline constexpr ClassIds kCommandBarControlIds{u"{E8749DF1-70A2-4A8E-8D69-AF84D1CEB3AB}",
                                                u"{52A7B6F4-F226-4F93-8AFF-24A4E8BD921D}"};

inline constexpr const char16_t* kDockingConstantsId = u"{60F14630-6071-4D56-B6EE-245CC0C47FE6}";
inline constexpr const char16_t* kCommandBarStateConstantsId = u"{0B638570-D006-45E2-A32D-5DF80CE1CDAE}";

}  // namespace kxac90::code
