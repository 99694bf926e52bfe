#pragma once

// The objectNames of the menus and their entries, in the order of the menu
// bar. The menu table and every command registered under an entry name them
// through these, so a name is written once; each constant is spelt as the
// objectName it holds, so one search finds both.
namespace MenuName {

// File menu
inline constexpr char mnuFile[] = "mnuFile";
inline constexpr char mnuNew[] = "mnuNew";
inline constexpr char mnuopen[] = "mnuopen";
inline constexpr char mnuopenweb[] = "mnuopenweb";
inline constexpr char mnuSave[] = "mnuSave";
inline constexpr char mnuprintcode[] = "mnuprintcode";
inline constexpr char mnumax[] = "mnumax";
inline constexpr char mnuSetProperties[] = "mnuSetProperties";
inline constexpr char mnuExit[] = "mnuExit";
inline constexpr char mnurecent[] = "mnurecent";
// Its entries are named "mnurecent" followed by 1 to 8, the most recent first.
inline constexpr char mnuchecksite[] = "mnuchecksite";
inline constexpr char mnupublishsite[] = "mnupublishsite";

// Edit menu
inline constexpr char mnuedit[] = "mnuedit";
inline constexpr char mnucut[] = "mnucut";
inline constexpr char mnucopy[] = "mnucopy";
inline constexpr char mnupaste[] = "mnupaste";
inline constexpr char mnuundo[] = "mnuundo";
inline constexpr char mnuredo[] = "mnuredo";
inline constexpr char mnuselectall[] = "mnuselectall";
inline constexpr char mnufind[] = "mnufind";
inline constexpr char mnuwrap[] = "mnuwrap";
inline constexpr char mnupagecheck[] = "mnupagecheck";
inline constexpr char mnuspelling[] = "mnuspelling";
inline constexpr char mnulivepreview[] = "mnulivepreview";
inline constexpr char mnuwidthdesktop[] = "mnuwidthdesktop";
inline constexpr char mnuwidthtablet[] = "mnuwidthtablet";
inline constexpr char mnuwidthphone[] = "mnuwidthphone";
// After them, an entry for each width the page's style sheets ask about,
// named "mnuwidth" followed by the width in px (PreviewWidths).
inline constexpr char mnupreviewedit[] = "mnupreviewedit";

// "Things To Insert Into Your Page"
inline constexpr char mnuInput[] = "mnuInput";
inline constexpr char mnuaddtext[] = "mnuaddtext";
inline constexpr char mnumeta[] = "mnumeta";
inline constexpr char mnuaddHline[] = "mnuaddHline";
inline constexpr char mnubreak[] = "mnubreak";
inline constexpr char mnunb[] = "mnunb";
inline constexpr char mnuclm[] = "mnuclm";
inline constexpr char mnucrm[] = "mnucrm";
inline constexpr char mnucbm[] = "mnucbm";
inline constexpr char mnuaddimage[] = "mnuaddimage";
inline constexpr char mnuaddtextfromfile[] = "mnuaddtextfromfile";
inline constexpr char mnubullet[] = "mnubullet";
inline constexpr char mnuimplement[] = "mnuimplement";
inline constexpr char mnuimagelink[] = "mnuimagelink";
inline constexpr char mnuAddFormElements[] = "mnuAddFormElements";
inline constexpr char mnutxtbox[] = "mnutxtbox";
inline constexpr char mnupasstext[] = "mnupasstext";
inline constexpr char mnutxtmultiple[] = "mnutxtmultiple";
inline constexpr char mnuchkbox[] = "mnuchkbox";
inline constexpr char mnuradiobutton[] = "mnuradiobutton";
inline constexpr char mnucombo[] = "mnucombo";
inline constexpr char mnupush[] = "mnupush";
inline constexpr char mnuimage[] = "mnuimage";
inline constexpr char mnuInsertScript[] = "mnuInsertScript";
inline constexpr char mnujava[] = "mnujava";
inline constexpr char mnuaddlink[] = "mnuaddlink";
inline constexpr char mnuaddmarquee[] = "mnuaddmarquee";
inline constexpr char mnucreatetable[] = "mnucreatetable";
inline constexpr char mnucreateemail[] = "mnucreateemail";
inline constexpr char mnufraction[] = "mnufraction";
inline constexpr char mnuparaclose[] = "mnuparaclose";
inline constexpr char mnucloseformtag[] = "mnucloseformtag";
inline constexpr char mnuclosehtmltag[] = "mnuclosehtmltag";

// About menu
inline constexpr char mnuabout[] = "mnuabout";
inline constexpr char mnuaboutprogram[] = "mnuaboutprogram";
inline constexpr char mnulicenseagreement[] = "mnulicenseagreement";
inline constexpr char mnutip[] = "mnutip";
inline constexpr char mnuref[] = "mnuref";

// Wizard menu
inline constexpr char mnuWizard[] = "mnuWizard";
inline constexpr char mnucreatehomepage[] = "mnucreatehomepage";

} // namespace MenuName
