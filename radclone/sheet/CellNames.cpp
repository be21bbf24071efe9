/*
 * Maps the names used in sheet definitions to numbers and back. Category and label names resolve
 * through one shared hash table, and an unknown name of either group ends in platform::Fatal.
 * Colour names use a hash table of their own. Charset, font style and pitch names are found by
 * linear search in small tables and report failure by returning false. CategoryName and LabelName
 * turn a number back into its name by array index.
 */
#include "radclone/sheet/CellNames.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/Fatal.h"
#include "radclone/sheet/cmcHash.h"

namespace {

// A category's number is its position here: ResolveCategory returns it and CategoryName indexes by
// it. Reordering entries renumbers every category after the change.
constexpr std::array<const char*, kCategoryCount> kCategories = {
    "CT_Null",    "CT_PopupMenu", "CT_Mch",        "CT_CEdit",          "CT_DTMF",     "CT_Scan",   "CT_CTone",
    "CT_RX_Code", "CT_TX_Code",   "CT_2Tone_Code", "CT_2ToneTX_Common", "CT_UserTone", "CT_BankOp",
};

// As with categories, position is the label number: "CL_Null" is 0 and "Flex0" is 1. An insert or
// removal shifts every later label.
constexpr std::array<const char*, kLabelCount> kLabels = {
    "CL_Null",
    "Flex0",
    "Flex1",
    "Flex2",
    "FlexDtcs",
    "FlexKeyOpt",
    "FlexEeDebugWin",
    "CL_Menu_File_New",
    "CL_Menu_File_Open",
    "CL_Menu_File_Save",
    "CL_Menu_File_SaveAs",
    "CL_Menu_File_Print_Current",
    "CL_Menu_File_Print_All",
    "CL_Menu_File_Recent",
    "CL_Menu_File_Exit",
    "CL_Menu_Edit_Top",
    "CL_Menu_View_FontSize",
    "CL_Menu_View_ToolBar",
    "CL_Menu_Port_Com",
    "CL_Menu_Port_Usb",
    "CL_Menu_Port_SpeedHigh",
    "CL_Menu_Clone_Read",
    "CL_Menu_Clone_Write",
    "CL_Menu_Clone_Info",
    "CL_Model_Lmr",
    "CL_Model_Pmr",
    "CL_Help_About",
    "CL_Help_Contents",
    "CL_Menu_Debug_Compare",
    "CL_Menu_Debug_CorrectComp",
    "CL_Menu_Debug_25kCheckComp",
    "CL_Menu_Debug_Window",
    "CL_Menu_Debug_EeWindow",
    "CallSheet",
    "CL_Check_User_Tone_Encode",
    "CL_CloneInfo_Model",
    "CL_CloneInfo_Revision",
    "CL_CloneInfo_Comment1",
    "CL_CloneInfo_Comment2",
    "CL_CloneInfo_PllRef",
    "CL_CloneInfo_Option",
    "CL_CloneInfo_OverVolt",
    "CL_CloneInfo_Esn",
    "CL_EeDebugWin_Adr",
    "CL_EeDebugWin_0",
    "CL_EeDebugWin_1",
    "CL_EeDebugWin_2",
    "CL_EeDebugWin_3",
    "CL_EeDebugWin_4",
    "CL_EeDebugWin_5",
    "CL_EeDebugWin_6",
    "CL_EeDebugWin_7",
    "CL_EeDebugWin_8",
    "CL_EeDebugWin_9",
    "CL_EeDebugWin_A",
    "CL_EeDebugWin_B",
    "CL_EeDebugWin_C",
    "CL_EeDebugWin_D",
    "CL_EeDebugWin_E",
    "CL_EeDebugWin_F",
    "CL_PMenu_NoItem",
    "CL_PMenu_Edit",
    "CL_PMenu_Copy",
    "CL_PMenu_Paste",
    "CL_PMenu_CarryUp",
    "CL_PMenu_CarryDown",
    "CL_PMenu_Clear",
    "CL_PMenu_Delete",
    "CL_PMenu_Insert",
    "CL_Bank_SelBankFree",
    "CL_Bank_SmarTrunk",
    "CL_Bank_UsedQty",
    "CL_Bank_UsedTotal",
    "CL_Bank_UsedLeft",
    "CL_Mch_BankText",
    "CL_Mch_SmarTrunk",
    "CL_Mch_Bank",
    "CL_Mch_UsedCHs",
    "CL_FBits",
    "CL_Misc_ChNo_0Base",
    "CL_Misc_ChNo_1Base",
    "CL_Misc_QuarterPillar",
    "CL_Mch_No",
    "CL_Mch_Atr",
    "CL_Mch_Inh",
    "CL_Mch_FreqR",
    "CL_Mch_FreqT",
    "CL_Mch_TxInh",
    "CL_Mch_Dup",
    "CL_Mch_DupEna",
    "CL_Mch_Nar",
    "CL_Mch_CTone_R",
    "CL_Mch_CTone_T",
    "CL_Mch_Text",
    "CL_Mch_Compander",
    "CL_Mch_Tot",
    "CL_Mch_RfPo",
    "CL_Mch_Lockout",
    "CL_Mch_Scan",
    "CL_Mch_AutoReset",
    "CL_Mch_2Tone",
    "CL_Mch_Log",
    "CL_Mch_Scan_Inc",
    "CL_Mch_Scrm_On",
    "CL_Mch_Scrm_Code",
    "CL_Mch_Moni",
    "CL_Mch_Sel",
    "CL_Mch_Call",
    "CL_Mch_PTT",
    "CL_Mch_CH_Mute",
    "CL_Mch_Form",
    "CL_Mch_Rpt_C",
    "CL_Mch_Rpt_L",
    "CL_Mch_Stn_C",
    "CL_Mch_Stn_L",
    "CL_Mch_Id_C",
    "CL_Mch_Id_L",
    "CL_Mch_Pos",
    "CL_Mch_RxCNo",
    "CL_Mch_RxCNo2",
    "CL_KDisp_Key_Conv_LeftUp",
    "CL_KDisp_Key_Conv_LeftDn",
    "CL_KDisp_Key_Conv_RightUp",
    "CL_KDisp_Key_Conv_RightDn",
    "CL_KDisp_Key_Conv_P0",
    "CL_KDisp_Key_Conv_P1",
    "CL_KDisp_Key_Conv_P2",
    "CL_KDisp_Key_Conv_P3",
    "CL_KDisp_Key_Conv_P4",
    "CL_KDisp_Key_Conv_Opf0",
    "CL_KDisp_Key_Conv_Opf1",
    "CL_KDisp_Key_Conv_Opf2",
    "CL_KDisp_Key_SmTr_LeftUp",
    "CL_KDisp_Key_SmTr_LeftDn",
    "CL_KDisp_Key_SmTr_RightUp",
    "CL_KDisp_Key_SmTr_RightDn",
    "CL_KDisp_Key_SmTr_P0",
    "CL_KDisp_Key_SmTr_P1",
    "CL_KDisp_Key_SmTr_P2",
    "CL_KDisp_Key_SmTr_P3",
    "CL_KDisp_Key_SmTr_P4",
    "CL_KDisp_Key_SmTr_Opf0",
    "CL_KDisp_Key_SmTr_Opf1",
    "CL_KDisp_Key_SmTr_Opf2",
    "CL_KDisp_HangAct_Moni",
    "CL_KDisp_HangAct_Scan",
    "CL_KDisp_HangAct_PrioA",
    "CL_KDisp_OpeningText",
    "CL_KDisp_RfPoSel",
    "CL_KDisp_MrCode",
    "CL_KDisp_SmaKey",
    "CL_KDisp_LED_LP0",
    "CL_KDisp_LED_LP1",
    "CL_KDisp_LED_LP2",
    "CL_SetM_Backlight",
    "CL_SetM_BeepOn",
    "CL_SetM_BeepLev",
    "CL_SetM_SqlLev",
    "CL_SetM_AFMinLev",
    "CL_SetM_AudioFilt",
    "CL_SetM_MicGain",
    "CL_SetM_AutoPowerOff",
    "CL_SetM_LockOutCB",
    "CL_SetM_ScanStopTimer",
    "CL_SetM_SelCall",
    "CL_SetM_LongTone",
    "CL_SetM_SelCallSeq",
    "CL_SetM_StnCode",
    "CL_SetM_IdCode",
    "CL_USetM_Backlight",
    "CL_USetM_LcdContrast",
    "CL_USetM_BeepOn",
    "CL_USetM_BeepLev",
    "CL_USetM_SqlLev",
    "CL_USetM_AfMinLev",
    "CL_USetM_AudioFilt",
    "CL_USetM_MicGain",
    "CL_USetM_VoxGain",
    "CL_USetM_VoxDelay",
    "CL_USetM_AutpPowerOff",
    "CL_USetM_LockOutCB",
    "CL_USetM_ScanStopTimer",
    "CL_USetM_SelCall",
    "CL_USetM_LongTone",
    "CL_USetM_SelCallSeq",
    "CL_USetM_StnCode",
    "CL_USetM_IdCode",
    "CL_USetM_USER_RESERVED_1",
    "CL_USetM_USER_RESERVED_2",
    "CL_USetM_USER_RESERVED_3",
    "CL_USetM_USER_RESERVED_4",
    "CL_USetM_CtcssCB",
    "CL_USetM_CtcssPRI",
    "CL_USetM_Power",
    "CL_USetM_LockOutPRI",
    "CL_USetM_TotCB",
    "CL_USetM_TotPRI",
    "CL_USetM_Scrambler",
    "CL_USetM_RxFreq",
    "CL_Comm_UserPassword",
    "CL_Comm_DealerPasscode",
    "CL_Comm_PwrOnPassword",
    "CL_Comm_SetModeAccess",
    "CL_Comm_AtResetTimer_A",
    "CL_Comm_AtResetTimer_B",
    "CL_Comm_InactiveTimer",
    "CL_Comm_Tot_Timer",
    "CL_Comm_Tot_ID_Out",
    "CL_Comm_Tot_PenaltyTimer",
    "CL_Comm_Tot_Beep",
    "CL_Comm_CloneComment1",
    "CL_Comm_CloneComment2",
    "CL_Comm_LockoutPenaltyTimer",
    "CL_Comm_Ctcss_ToneBurst",
    "CL_Comm_Ctcss_ReverseBurst",
    "CL_Comm_Ctcss_RxAfFilt",
    "CL_Comm_Scrm_Type",
    "CL_Comm_Scrm_SyncCapture",
    "CL_Comm_Scrm_GroupCode",
    "CL_Comm_Scrm_TStartTiming",
    "CL_Comm_ManDown_ON",
    "CL_Comm_ManDown_Timer",
    "CL_Comm_TRDataOut",
    "CL_Exp_ScanTimer_Fast",
    "CL_Exp_ScanTimer_Slow",
    "CL_Exp_RepeaterScan",
    "CL_Exp_UserCtcss",
    "CL_Exp_Emer_SwOnTimer",
    "CL_Exp_Emer_SwOffTimer",
    "CL_Exp_Emer_StartRepeat",
    "CL_Exp_BeepFreq_Low",
    "CL_Exp_BeepFreq_High",
    "CL_Exp_DtcsInv_Tx",
    "CL_Exp_DtcsInv_Rx",
    "CL_Exp_PSaveStartTimer_1",
    "CL_Exp_PSaveStartTimer_2",
    "CL_Exp_RxExo_On",
    "CL_Exp_RxExo_Delay",
    "CL_Exp_ExPttDelay",
    "CL_Exp_ToneMuteExPtt",
    "CL_Exp_Select_ExPttFtsw",
    "CL_Exp_EpttFtsw_C",
    "CL_Exp_EpttFtsw_S",
    "CL_Exp_DimIgsw",
    "CL_Exp_Ignition",
    "CL_Exp_ClShift",
    "CL_Exp_ATS_r_CB",
    "CL_Exp_ATS_r_PRI",
    "CL_CEdit",
    "CL_Dtmf_ChNo",
    "CL_Dtmf_Code",
    "CL_Dtmf_Text",
    "CL_Dtmf_DtmfTimer",
    "CL_Dtmf_FirstTimer",
    "CL_Dtmf_MarkTimer",
    "CL_CTone_RX",
    "CL_CTone_TX",
    "CL_ScanList_ScanMode",
    "CL_ScanList_Text",
    "CL_ScanList_DispText",
    "CL_ScanComm_StopTimer",
    "CL_ScanComm_ResumeTimer",
    "CL_ScanComm_PwrOnScan",
    "CL_ScanComm_AutoChCall_PmrOnly",
    "CL_2T_RxFreq_1st",
    "CL_2T_RxFreq_2nd",
    "CL_2T_GroupCall",
    "CL_2T_Text",
    "CL_2T_Bell",
    "CL_2T_ANS",
    "CL_2T_EXO",
    "CL_2T_Beep",
    "CL_2T_AutoTx",
    "CL_2T_Stun",
    "CL_2T_Scan",
    "CL_2T_NotoneTimer",
    "CL_2T_GroupTimer",
    "CL_2T_ExoTimer",
    "CL_2T_BeepRepeatTimer",
    "CL_2T_AutoTxTimer",
    "CL_2T_Code_Type",
    "CL_2TTx_Freq_1st",
    "CL_2T_1st_Period",
    "CL_2TTx_Freq_2nd",
    "CL_2T_2nd_Period",
    "CL_5TRx_RxCode",
    "CL_5TRx_Text",
    "CL_5TRx_IdDec",
    "CL_5TRx_Bell",
    "CL_5TRx_EmerCancel",
    "CL_5TRx_Abc",
    "CL_5TRx_Exo",
    "CL_5TRx_BeepRinger",
    "CL_5TRx_Beep",
    "CL_5TRx_Ringer",
    "CL_5TRx_AutoTx",
    "CL_5TRx_Aud",
    "CL_5TRx_Stun",
    "CL_5TRx_Scan",
    "CL_5TRx_LinkATimer",
    "CL_5TRx_CompareDigit",
    "CL_5TRx_CompareDigitTP",
    "CL_5TRx_IdDecodeTimer",
    "CL_5TRx_ExoTimer",
    "CL_5TRx_BeepRepeatTimer",
    "CL_5TRx_AutoTxTimer",
    "CL_5TTx_TxCode",
    "CL_5TTx_InputDigit",
    "CL_5TTx_Text",
    "CL_5TTx_Update",
    "CL_5TTx_AbcDec",
    "CL_5TTx_AbcAud",
    "CL_5TTx_Sel",
    "CL_Select_TX_Code",
    "CL_Select_TX_Text",
    "CL_5TTx_LongToneTimer",
    "CL_5TTx_LongToneTP",
    "CL_5TTx_LongToneTimerTP",
    "CL_5TTx_LinkRTimer",
    "CL_5TTx_LinkRTimerTP",
    "CL_5TTx_Link1Timer",
    "CL_5TTx_Link2Timer",
    "CL_5TTx_Link2TimerTP",
    "CL_5TTx_LeadOutDelayTimer",
    "CL_5TTx_AbcDecTimer",
    "CL_5TTx_DispDigit",
    "CL_5TTx_DispDigit1",
    "CL_5TTx_DispDigit2",
    "CL_5TTx_DispDigit3",
    "CL_5TTx_DispDigit4",
    "CL_5TTx_DispDigit5",
    "CL_5TTx_DispDigit6",
    "CL_5TTx_DispDigit7",
    "CL_5TTx_DispDigit8",
    "CL_5TTx_DispDigit9",
    "CL_5TTx_DispDigit0",
    "CL_5TTx_SpTone_Group",
    "CL_5TTx_SpTone_Repeat",
    "CL_5TTx_SpTone_Link2",
    "CL_5TTx_PTTCallIna",
    "CL_UTone_Encode",
    "CL_UTone_Auto",
    "CL_UTone_Dec_Low",
    "CL_UTone_Dec_High",
    "CL_UTone_TonePeriod",
    "CL_UTone_NotoneTimer",
    "CL_UTone_Length",
    "CL_Maker_SqlDelay_Op",
    "CL_Maker_SqlDelay_ResetTimer",
    "CL_Maker_Sql_SigDetTimer",
    "CL_Maker_Sql_NoiseDetTimer",
    "CL_Maker_CtcssDec_Attack",
    "CL_Maker_CtcssDec_Release",
    "CL_Maker_CtcssDec_PS",
    "CL_Maker_Dtcs_TxPolar",
    "CL_Maker_Dtcs_RxPolar",
    "CL_Maker_Dtcs_Decode",
    "CL_Maker_PwrOffTimer",
    "CL_Maker_ON_Timer1",
    "CL_Maker_ON_Timer2",
    "CL_Maker_MchPitch",
    "CL_Maker_IfFreq",
    "CL_Maker_Pll_Type",
    "CL_Maker_Pll_Reference",
    "CL_Maker_Pll_TxFastTimer",
    "CL_Maker_Pll_RxFastTimer",
    "CL_Maker_MuteTimer_Tx",
    "CL_Maker_MuteTimer_Rx",
    "CL_Maker_SetModeAccess",
};

// One name and its value for the lookup tables below; for charsets, styles and pitches the value
// is narrowed to a byte on lookup.
struct NamedValue {
    const char* name;
    uint32_t value;
};

// Several names share one value, such as clGray and clDkGray, or clLtGray and clSilver; the colour
// hash table stores each name separately.
constexpr NamedValue kColors[] = {
    {"clAqua", 0x00FFFF00},
    {"clBlack", 0x00000000},
    {"clBlue", 0x00FF0000},
    {"clDkGray", 0x00808080},
    {"clFuchsia", 0x00FF00FF},
    {"clGray", 0x00808080},
    {"clGreen", 0x00008000},
    {"clLime", 0x0000FF00},
    {"clLtGray", 0x00C0C0C0},
    {"clMaroon", 0x00000080},
    {"clNavy", 0x00800000},
    {"clOlive", 0x00008080},
    {"clPurple", 0x00800080},
    {"clRed", 0x000000FF},
    {"clSilver", 0x00C0C0C0},
    {"clTeal", 0x00808000},
    {"clWhite", 0x00FFFFFF},
    {"clYellow", 0x0000FFFF},
    {"clBackground", 0x80000001},
    {"clActiveCaption", 0x80000002},
    {"clInactiveCaption", 0x80000003},
    {"clMenu", 0x80000004},
    {"clWindow", 0x80000005},
    {"clWindowFrame", 0x80000006},
    {"clMenuText", 0x80000007},
    {"clWindowText", 0x80000008},
    {"clCaptionText", 0x80000009},
    {"clActiveBorder", 0x8000000A},
    {"clInactiveBorder", 0x8000000B},
    {"clAppWorkSpace", 0x8000000C},
    {"clHighlight", 0x8000000D},
    {"clHightlightText", 0x8000000E},
    {"clBtnFace", 0x8000000F},
    {"clBtnShadow", 0x80000010},
    {"clGrayText", 0x80000011},
    {"clBtnText", 0x80000012},
    {"clInactiveCaptionText", 0x80000013},
    {"clBtnHighlight", 0x80000014},
};
// Pins the entry count, so adding or removing a colour needs this number changed as well.
static_assert(std::size(kColors) == 38);

// Every value here fits in a byte, so FindByte's narrowing keeps them intact.
constexpr NamedValue kCharsets[] = {
    {"ANSI_CHARSET", 0},          {"DEFAULT_CHARSET", 1},      {"SYMBOL_CHARSET", 2},    {"MAC_CHARSET", 77},
    {"SHIFTJIS_CHARSET", 128},    {"HANGEUL_CHARSET", 129},    {"JOHAB_CHARSET", 130},   {"GB2312_CHARSET", 134},
    {"CHINESEBIG5_CHARSET", 136}, {"GREEK_CHARSET", 161},      {"TURKISH_CHARSET", 162}, {"VIETNAMESE_CHARSET", 163},
    {"HEBREW_CHARSET", 177},      {"ARABIC_CHARSET", 178},     {"BALTIC_CHARSET", 186},  {"RUSSIAN_CHARSET", 204},
    {"THAI_CHARSET", 222},        {"EASTEUROPE_CHARSET", 238}, {"OEM_CHARSET", 255},
};
static_assert(std::size(kCharsets) == 19);

constexpr NamedValue kStyles[] = {
    {"fsBold", platform::Font::kBold},
    {"fsItalic", platform::Font::kItalic},
    {"fsUnderline", platform::Font::kUnderline},
    {"fsStrikeOut", platform::Font::kStrikeOut},
};

constexpr NamedValue kPitches[] = {
    {"fpDefault", platform::Font::kDefaultPitch},
    {"fpFixed", platform::Font::kFixedPitch},
    {"fpVariable", platform::Font::kVariablePitch},
};

// Categories and labels share one table; each group enters it the first time a name of the group
// is resolved, so a duplicate between the groups is caught then.
cmcHash& NameTable() {
    // Built on first use as a function-local static and shared by categories and labels.
    static cmcHash table(1031);
    return table;
}

// Returns the name's index in names. An empty name gives count, one past the last valid index:
// ResolveCategory("") returns kCategoryCount, which CategoryName turns into "". The group's names
// enter the shared table on its first call, and loaded is set before that insertion runs.
int32_t Resolve(std::string_view name, bool& loaded, const char* const* names, int32_t count,
                const char* unknownFormat) {
    if (name.empty()) return count;
    if (!loaded) {
        loaded = true;
        for (int32_t i = 0; i < count; ++i) NameTable().Insert(names[i], i);
    }
    if (const int32_t* v = NameTable().Find(name)) {
        // Because both groups share the table, a hit may be a name of the other group; the index
        // must be below this group's count and the name at that index must match. Example: a label
        // name passed to ResolveCategory fails this check.
        if (*v < count && names[*v] == name) return *v;
    }
    std::string text(unknownFormat);
    // Only the first "%s" in the format is replaced; "CT_Foo" gives "Cannot use the specified
    // category.\n'CT_Foo'".
    text.replace(text.find("%s"), 2, name);
    platform::Fatal(text);
}

template <size_t N>
bool FindByte(const NamedValue (&table)[N], std::string_view name, uint8_t& value) {
    for (const auto& e : table) {
        if (name == e.name) {
            value = static_cast<uint8_t>(e.value);
            return true;
        }
    }
    return false;
}

}  // namespace

int32_t ResolveCategory(std::string_view name) {
    static bool loaded = false;
    // Has its own loaded flag, so categories enter the shared table only at the first category
    // lookup, independent of labels.
    return Resolve(name, loaded, kCategories.data(), kCategoryCount, "Cannot use the specified category.\n'%s'");
}

int32_t ResolveLabel(std::string_view name) {
    static bool loaded = false;
    // Same as ResolveCategory, with the label table and its own loaded flag.
    return Resolve(name, loaded, kLabels.data(), kLabelCount, "Cannot use the specified cell.\n'%s'");
}

bool ResolveColor(std::string_view name, uint32_t& value) {
    // A table apart from the shared one, so colour names can never match a category or label.
    static cmcHash table(101);
    static bool loaded = false;
    if (!loaded) {
        loaded = true;
        // Values above INT32_MAX become negative int32 when stored; the cast back to uint32_t when
        // reading restores the same 32-bit pattern.
        for (const auto& c : kColors) table.Insert(c.name, static_cast<int32_t>(c.value));
    }
    const int32_t* v = table.Find(name);
    // On an unknown colour, value is left unchanged.
    if (!v) return false;
    value = static_cast<uint32_t>(*v);
    return true;
}

bool ResolveCharset(std::string_view name, uint8_t& value) {
    return FindByte(kCharsets, name, value);
}

bool ResolveFontStyle(std::string_view name, uint8_t& bit) {
    return FindByte(kStyles, name, bit);
}

bool ResolvePitch(std::string_view name, uint8_t& value) {
    return FindByte(kPitches, name, value);
}

const char* CategoryName(int32_t category) {
    // Any number outside the table, including the count returned for an empty name, gives "".
    return category >= 0 && category < kCategoryCount ? kCategories[category] : "";
}

const char* LabelName(int32_t label) {
    // Any number outside the label table, including kLabelCount returned for an empty name, gives
    // "".
    return label >= 0 && label < kLabelCount ? kLabels[label] : "";
}
