#pragma once
// The two builds of the VB driver. The folder compiles twice: kxvb6040 with
// KXVB_BUILD=6 (the Visual Basic 6 IDE, type library kxvb60) and kxvb5040
// with KXVB_BUILD=5 (Visual Basic 5, kxvb50). Every difference between the
// two lives below: a text that differs only in the version digit as one
// pattern (BuildTexts), everything else side by side in one table
// (kDifferences). Code reads kBuild and never tests the macro, except to
// leave out what the VB5 build has not (KXVB_HAS_VB6_ONLY: the DHTML page
// and user connection collections, wrappers and members).
//
// How the component wrappers plug in: their class and interface ids are
// theirs (components/), their context names take kBuild.project; a class or
// member of VB6 only compiles inside `#if KXVB_HAS_VB6_ONLY`.

#include <cstddef>
#include <cstdint>

#ifndef KXVB_BUILD
#error "KXVB_BUILD must be 6 or 5"
#endif
#if KXVB_BUILD == 6
#define KXVB_HAS_VB6_ONLY 1
#elif KXVB_BUILD == 5
#define KXVB_HAS_VB6_ONLY 0
#else
#error "KXVB_BUILD must be 6 or 5"
#endif

// The kinds of component of this build, each as X(<collection>, <component>)
// ("Forms", "Form"), in the order of the project's collection list, which
// is also the order of their members in the interfaces: the classes name
// their per-kind members from this one list.
#if KXVB_HAS_VB6_ONLY
#define KXVB_VB6_KIND(X, Collection, Component) X(Collection, Component)
#else
#define KXVB_VB6_KIND(X, Collection, Component)
#endif
#define KXVB_FOR_EACH_KIND(X)                              \
    X(ClassModules, ClassModule)                           \
    X(Designers, Designer)                                 \
    KXVB_VB6_KIND(X, DHTMLPages, DHTMLPage)                \
    X(Forms, Form)                                         \
    X(Modules, Module)                                     \
    X(PropertyPages, PropertyPage)                         \
    KXVB_VB6_KIND(X, UserConnections, UserConnection)      \
    X(UserControls, UserControl)                           \
    X(UserDocuments, UserDocument)

namespace kxvb {

// Class id and interface id of one class of the type library.
struct ClassIds {
    const char16_t* clsid;
    const char16_t* iid;
};

struct BuildFacts {
    int version;                      // 6 or 5
    const char16_t* project;          // type library, ProgID prefix, context lines
    const char16_t* deliverable;      // the plug-in's file name
    const char16_t* versionDescription;
    const char16_t* libraryId;
    const char16_t* helpTopicEnumId;
    ClassIds driver, connection, dispatcher, projectClass, options;
    ClassIds classModules, designers, dhtmlPages, forms, modules, propertyPages, userConnections, userControls,
        userDocuments;
    // The IDE versions the add-in serves (VB's Like pattern, case-sensitive).
    const char16_t* ideVersionPattern;
    // The IDE's settings key and the background-load refusal.
    const char16_t* ideSettingsKey;
    const char16_t* backgroundLoadFirst;
    const char16_t* backgroundLoadSecond;
    const char16_t* addInKey;         // in section "Add-Ins32" of vbaddin.ini
    const char16_t* unableToStart;
    // Options.
    const char16_t* exePathProperty;  // "VB6ExePath"
    const char16_t* optionsKey;
    const char16_t* exeName;          // the last characters of an associated program, compared case-blind
    const char16_t* fixedExeName;     // the fixed fallback program: this name in the home folder
    bool deleteProbe;                 // Options.Load deletes its probe file
    // The project parameters dialog.
    const char16_t* dialogCaption;
    const char16_t* exeLabelName;
    const char16_t* exeLabelText;
    const char16_t* exeBrowseTitle;
    const char16_t* projectBrowseTitle;
    const char16_t* emptyExeMessage;
    const char16_t* badExeMessage;
    const char16_t* dialogContextName;  // the form's name in context lines
    int32_t dialogClientHeight;         // twips; the width is 5940 in both
    int32_t exeLabelTop, exeBoxTop, buttonsTop;
    // The Design command's tool tip: one for every kind (VB6), or per kind (VB5).
    bool designTipPerKind;
};

// A text of the table in which "#" stands for the build's version digit,
// spelled out when the library is compiled.
template <std::size_t N>
struct Spelled {
    char16_t text[N]{};
};

template <std::size_t N>
constexpr Spelled<N> spell(const char16_t (&pattern)[N], int version)
{
    Spelled<N> out;
    for (std::size_t i = 0; i < N; ++i) out.text[i] = pattern[i] == u'#' ? char16_t(u'0' + version) : pattern[i];
    return out;
}

// The texts of a build, which differ from the other build's only in the
// version digit.
template <int V>
struct BuildTexts {
    static constexpr auto project = spell(u"kxvb#0", V);
    static constexpr auto deliverable = spell(u"kxvb#040", V);
    static constexpr auto versionDescription = spell(u"Kestrix 4.0 Driver for VB#", V);
    static constexpr auto ideVersionPattern = spell(u"#.*", V);
    static constexpr auto ideSettingsKey = spell(u"HKEY_CURRENT_USER\\Software\\Microsoft\\Visual Basic\\#.0", V);
    static constexpr auto backgroundLoadFirst =
        spell(u"Background project loading must be disabled (turned off) in VB#.", V);
    static constexpr auto backgroundLoadSecond =
        spell(u" To adjust this property, go to the Advanced tab of the Tools/Options dialog in VB#", V);
    static constexpr auto addInKey = spell(u"kxvb#0.Connection", V);
    static constexpr auto unableToStart = spell(u"Kestrix was unable to start and/or communicate with VB#.", V);
    static constexpr auto exePathProperty = spell(u"VB#ExePath", V);
    static constexpr auto optionsKey = spell(u"HKEY_CURRENT_USER\\Software\\Dravonix\\Kestrix\\4.0\\Drivers\\VB#", V);
    static constexpr auto exeName = spell(u"vb#.exe", V);
    static constexpr auto fixedExeName = spell(u"VB#.exe", V);
    static constexpr auto dialogCaption = spell(u"VB# Project Parameters", V);
    static constexpr auto exeLabelText = spell(u"VB# E&xecutable Path:", V);
    static constexpr auto exeBrowseTitle = spell(u"VB# Executable Path", V);
    static constexpr auto projectBrowseTitle = spell(u"Select a VB# Project", V);
    static constexpr auto emptyExeMessage = spell(u"Please specify the VB# executable path.", V);
    static constexpr auto badExeMessage =
        spell(u"The VB# executable path that you specified is not valid or the file does not exist.", V);
};

// A fact of its own in each build: VB6's, then VB5's.
template <class T>
struct Both {
    T vb6, vb5;
    constexpr T of(int version) const { return version == 6 ? vb6 : vb5; }
};

// Everything else that differs between the builds, side by side.
struct Differences {
    Both<const char16_t*> libraryId, helpTopicEnumId;
    Both<ClassIds> driver, connection, dispatcher, projectClass, options;
    Both<ClassIds> classModules, designers, dhtmlPages, forms, modules, propertyPages, userConnections, userControls,
        userDocuments;
    Both<bool> deleteProbe;
    Both<const char16_t*> exeLabelName, dialogContextName;
    Both<int32_t> dialogClientHeight, exeLabelTop, exeBoxTop, buttonsTop;
    Both<bool> designTipPerKind;
};

inline constexpr Differences kDifferences{
    {u"{0F5A9769-78DC-4404-8573-BAD2675BB9EE}", u"{430668C9-749F-49FE-96D3-57909ED1ACF2}"},  // libraryId
    {u"{4991C566-EB8F-40BE-B1EF-A84E4DB68506}", u"{ED8FC44C-E605-44BB-B2AB-10D8785AC905}"},  // helpTopicEnumId
    {{u"{23528C13-DA86-43EE-8B11-198ADB7B0D9C}", u"{82B11A94-BB75-4BC8-A9AB-E3EAB74FFDEB}"},
     {u"{1A90C4DC-C0DE-4266-8D1A-E7F9AF28CF0A}", u"{15F91322-F01F-44DF-B0E3-10EDC43C2C12}"}},  // driver
    {{u"{3C0A4F69-C9A1-4917-B0C9-456129F88B8E}", u"{E41E029A-C0C1-4925-ABC5-FB170F63EA94}"},
     {u"{21EB244F-2E6F-4D16-BA97-250A562F4E33}", u"{49A901B3-97C4-4D09-AFFC-DE65AE8195AA}"}},  // connection
    {{u"{073FF9B3-5D47-420F-A60D-F18B9FD78EC8}", u"{B87189A9-CFC2-4B7B-BB19-64A32FB6DC96}"},
     {u"{1F00F3CF-2E3D-4715-AE9A-AB65E98F8779}", u"{B7A5146A-BE79-454A-AFF7-9C3A89E12C82}"}},  // dispatcher
    {{u"{8ACCB2A7-3087-45BB-9F6D-BC6105224EBB}", u"{535EA05F-028B-462C-BB98-AD5813F359D9}"},
     {u"{837B3051-07D2-4249-AE38-63C153EB13C1}", u"{B5B93DBC-997C-451D-ACBE-5EFC67166875}"}},  // projectClass
    {{u"{09885A49-AD3C-4B67-A695-2FBFA1CBA1E2}", u"{EB732DFE-BC76-4CE7-9471-F7D5D7CA8B64}"},
     {u"{FAC2CB94-A08A-480F-B234-B43597306386}", u"{1178A8F9-6E0C-4C4B-9515-AA40487D39FD}"}},  // options
    {{u"{0AEC2D53-DBFF-4712-BAC2-3D49E1CBA658}", u"{2E01A05C-46F5-4344-ABB8-14096AD990AD}"},
     {u"{10C3C205-30ED-4996-AFEA-09DD85721237}", u"{2C6ED651-96FD-47EC-B7A8-C5CAAC7EEBC5}"}},  // classModules
    {{u"{646D3870-AE0A-4173-A955-4FDACC14108C}", u"{C83C5D43-DF54-4512-A6AB-86C79E5E1BE4}"},
     {u"{D861A065-D757-4C63-99CA-C9EF5537F838}", u"{21D3CAC4-36E4-4288-BC34-3984FDAC932A}"}},  // designers
    {{u"{FAFBE225-1B84-4AD5-B86A-E87AED47D82F}", u"{DE533244-FFAD-4ECC-9700-FD97DFF9B174}"},
     {u"{49379672-0ECC-4166-AAFC-C3955E30DDE1}", u"{BC7A4E06-47FF-4F9C-8D92-A239C8ADADA4}"}},  // dhtmlPages
    {{u"{5EB4F87B-1331-432A-9353-58963CA0412E}", u"{A18BDEB7-17F1-487F-8877-87BD71861571}"},
     {u"{357FD683-0B4E-4258-9744-95C54338AC05}", u"{07E4C5ED-B019-48F3-BE82-4CF4F826743D}"}},  // forms
    {{u"{353997EA-1701-45A9-9699-EED8B05A5CDA}", u"{E9E1A421-E5A8-4B24-BCB0-E79BFF9E16A8}"},
     {u"{88FE4281-72C7-4D98-84D1-7ACB7F7EAE2D}", u"{1614C8CD-5990-49E5-AA58-7FF072368886}"}},  // modules
    {{u"{70FB2484-431F-4327-A06F-67AFD2FBB365}", u"{7B23265B-9C18-4FF6-B46C-09BD60D2092B}"},
     {u"{DD9C3474-E76F-4384-B210-352A405B561C}", u"{1705D377-21F9-4FB4-8F26-713ACB3CAA55}"}},  // propertyPages
    {{u"{65F348B1-F405-44CB-90F4-D58D3A20A74B}", u"{DEAFEAF8-D62F-4FFC-B114-691BA3D696E3}"},
     {u"{AD7A1918-47F8-4F10-A7E9-8ADEB0A2DDA4}", u"{790ED039-9C61-4D7D-B527-099C6D558589}"}},  // userConnections
    {{u"{618B94DB-D264-4F14-AD1C-ABA9736D9772}", u"{5696F41A-1A0C-4825-95F7-5A167A9C9082}"},
     {u"{FA78BF76-8291-478F-9F25-A5F916D54546}", u"{187D71B9-72FA-49E1-AD2A-6551FD45DE6C}"}},  // userControls
    {{u"{68582265-716F-4D01-8DB2-9E8E6D85B973}", u"{3F425A7A-62BB-43E1-A258-8DDE502E64E1}"},
     {u"{E0971886-7C6F-41CC-A6AA-A2243FB84AD8}", u"{0E3AD0A3-0996-449A-8C87-7EC5AD3DCA36}"}},  // userDocuments
    {false, true},  // deleteProbe
    {u"Label1", u"lblEXEPath"},
    {u"frmOpenProject", u"frmProjectParameters"},
    {2436, 2520},
    {936, 972},
    {1152, 1188},
    {1836, 1872},
    {false, true},  // designTipPerKind
};

template <int V>
constexpr BuildFacts buildFacts()
{
    using T = BuildTexts<V>;
    const Differences& d = kDifferences;
    return {V, T::project.text, T::deliverable.text, T::versionDescription.text, d.libraryId.of(V),
            d.helpTopicEnumId.of(V), d.driver.of(V), d.connection.of(V), d.dispatcher.of(V), d.projectClass.of(V),
            d.options.of(V), d.classModules.of(V), d.designers.of(V), d.dhtmlPages.of(V), d.forms.of(V),
            d.modules.of(V), d.propertyPages.of(V), d.userConnections.of(V), d.userControls.of(V),
            d.userDocuments.of(V), T::ideVersionPattern.text, T::ideSettingsKey.text, T::backgroundLoadFirst.text,
            T::backgroundLoadSecond.text, T::addInKey.text, T::unableToStart.text, T::exePathProperty.text,
            T::optionsKey.text, T::exeName.text, T::fixedExeName.text, d.deleteProbe.of(V), T::dialogCaption.text,
            d.exeLabelName.of(V), T::exeLabelText.text, T::exeBrowseTitle.text, T::projectBrowseTitle.text,
            T::emptyExeMessage.text, T::badExeMessage.text, d.dialogContextName.of(V), d.dialogClientHeight.of(V),
            d.exeLabelTop.of(V), d.exeBoxTop.of(V), d.buttonsTop.of(V), d.designTipPerKind.of(V)};
}

inline constexpr BuildFacts kVB6 = buildFacts<6>();
inline constexpr BuildFacts kVB5 = buildFacts<5>();

inline constexpr const BuildFacts& kBuild = KXVB_BUILD == 6 ? kVB6 : kVB5;

}  // namespace kxvb
