#include "Enumerations.h"


using namespace Qt::StringLiterals;

namespace kxvb {

namespace {

// "vbFlat 0, vb3d 1" as members.
Enumeration en(const char* name, const char* members)
{
    Enumeration e{QString::fromLatin1(name), {}};
    for (const QString& part : QString::fromLatin1(members).split(u',', Qt::SkipEmptyParts)) {
        const QStringList fields = part.simplified().split(u' ');
        e.members.push_back({fields.first(), fields.last().toInt()});
    }
    return e;
}

}  // namespace

std::span<const Enumeration> enumerations()
{
    static const std::vector<Enumeration> all = [] {
        return std::vector<Enumeration>{
            en("AlignConstants", "vbAlignNone 0, vbAlignTop 1, vbAlignBottom 2, vbAlignLeft 3, vbAlignRight 4"),
            en("AlignmentConstants", "vbLeftJustify 0, vbRightJustify 1, vbCenter 2"),
            en("AppearanceConstants", "vbFlat 0, vb3d 1"),
            en("AutoActivateConstants",
               "vbOLEActivateManual 0, vbOLEActivateGetFocus 1, vbOLEActivateDoubleclick 2, vbOLEActivateAuto 3"),
            en("BackStyleConstants", "vbBackStyleTransparent 0, vbBackStyleOpaque 1"),
            en("BOFActionConstants", "vbBOFActionMoveFirst 0, vbBOFActionBOF 1"),
            en("FormBorderStyleConstants", "vbBSNone 0, vbFixedSingle 1, vbSizable 2, vbFixedDouble 3, "
                                           "vbFixedToolWindow 4, vbSizableToolWindow 5"),
            en("ButtonConstants", "vbButtonStandard 0, vbButtonGraphical 1"),
            en("ClipBehaviorConstants", "vbClipNone 0, vbClipUseRegion 1"),
            en("ComboBoxConstants", "vbComboDropdown 0, vbComboSimple 1, vbComboDropdownList 2"),
            en("ControlTypeConstants",
               "vbCheckBox 0, vbComboBox 1, vbCommandButton 2, vbData 3, vbDirListBox 4, vbDriveListBox 5, "
               "vbFileListBox 6, vbFrame 7, vbHScrollBar 8, vbImage 9, vbLabel 10, vbLine 11, vbListBox 12, "
               "vbMenu 13, vbOLE 14, vbOptionButton 15, vbPictureBox 16, vbShape 17, vbTextBox 18, vbTimer 19, "
               "vbVScrollBar 20, vbCustomControl 21"),
            en("DefaultCursorTypeConstants", "vbUseDefaultCursor 0, vbUseODBCCursor 1, vbUseServersideCursor 2"),
            en("DragModeConstants", "vbManual 0, vbAutomatic 1"),
            en("EOFActionConstants", "vbBOFActionMoveFirst 0, vbBOFActionBOF 1"),
            en("BorderStyleConstants", "vbTransparent 0, vbBSSolid 1, vbBSDash 2, vbBSDot 3, vbBSDashDot 4, "
                                       "vbBSDashDotDot 5, vbBSInsideSolid 6"),
            en("DrawModeConstants",
               "vbBlackness 1, vbNotMergePen 2, vbMaskNotPen 3, vbNotCopyPen 4, vbMaskPenNot 5, vbInvert 6, "
               "vbXorPen 7, vbNotMaskPen 8, vbMaskPen 9, vbNotXorPen 10, vbNop 11, vbMergeNotPen 12, vbCopyPen 13, "
               "vbMergePenNot 14, vbMergePen 15, vbWhiteness 16"),
            en("DrawStyleConstants",
               "vbSolid 0, vbDash 1, vbDot 2, vbDashDot 3, vbDashDotDot 4, vbInvisible 5, vbInsideSolid 6"),
            en("FillStyleConstants", "vbFSSolid 0, vbFSTransparent 1, vbHorizontalLine 2, vbVerticalLine 3, "
                                     "vbUpwardDiagonal 4, vbDownwardDiagonal 5, vbCross 6, vbDiagonalCross 7"),
            en("HitBehaviorConstants", "vbHitNone 0, vbHitUseRegion 1, vbHitUsePaint 2"),
            en("LinkModeConstants", "vbLinkNone 0, vbLinkAutomatic 1, vbLinkSource 1, vbLinkManual 2, vbLinkNotify 3"),
            en("ListBoxConstants", "vbListBoxStandard 0, vbListBoxCheckbox 1"),
            en("MousePointerConstants",
               "vbDefault 0, vbArrow 1, vbCrosshair 2, vbIbeam 3, vbIconPointer 4, vbSizePointer 5, vbSizeNESW 6, "
               "vbSizeNS 7, vbSizeNWSE 8, vbSizeWE 9, vbUpArrow 10, vbHourglass 11, vbNoDrop 12, "
               "vbArrowHourglass 13, vbArrowQuestion 14, vbSizeAll 15, vbCustom 99"),
            en("OLEDisplayConstants", "vbOLEDisplayContent 0, vbOLEDisplayIcon 1"),
            en("OLEDragConstants", "vbOLEDragManual 0, vbOLEDragAutomatic 1"),
            en("OLEDropConstants", "vbOLEDropNone 0, vbOLEDropManual 1, vbOLEDropAutomatic 2"),
            en("OLEContainerConstants", "vbOLELinked 0, vbOLEEmbedded 1, vbOLEEither 2"),
            en("PaletteModeConstants", "vbPaletteModeHalftone 0, vbPaletteModeUseZOrder 1, vbPaletteModeCustom 2, "
                                       "vbPaletteModeContainer 3, vbPaletteModeNone 4, vbPaletteModeObject 5"),
            en("RecordSetTypeConstants", "vbRSTypeTable 0, vbRSTypeDynaset 1, vbRSTypeSnapShot 2"),
            en("ScaleModeConstants", "vbUser 0, vbTwips 1, vbPoints 2, vbPixels 3, vbCharacters 4, vbInches 5, "
                                     "vbMillimeters 6, vbCentimeters 7, vbHimetric 8, vbContainerPosition 9, "
                                     "vbContainerSize 10"),
            en("ScrollBarConstants", "vbSBNone 0, vbHorizontal 1, vbVertical 2, vbBoth 3"),
            en("ShapeConstants", "vbShapeRectangle 0, vbShapeSquare 1, vbShapeOval 2, vbShapeCircle 3, "
                                 "vbShapeRoundedRectangle 4, vbShapeRoundedSquare 5"),
            en("SizeModeConstants", "vbOLESizeClip 0, vbOLESizeStretch 1, vbOLESizeAutoSize 2, vbOLESizeZoom 3"),
            en("StartupPositionConstants",
               "vbStartUpManual 0, vbStartUpOwner 1, vbStartUpScreen 2, vbStartUpWindowsDefault 3"),
            en("UpdateOptionsConstants", "vbOLEAutomatic 0, vbOLEFrozen 1, vbOLEManual 2"),
            en("WindowStateConstants", "vbNormal 0, vbMinimized 1, vbMaximized 2"),
            en("WorkspaceTypeConstants", "dbUseODBC 1, dbUseJet 2"),
        };
    }();
    return all;
}

void addEnumerations(com::TypeLibBuilder& builder)
{
    for (const Enumeration& e : enumerations()) {
        com::TypeBuilder& t = builder.addEnum(e.name);
        for (const EnumMember& m : e.members) t.constant(m.name, com::Variant::i4(m.value));
    }
}

}  // namespace kxvb
