/* Resource identifiers shared by the resource script and the code. */
#pragma once

/* String table */
#define IDS_GAME_NAME            102
#define IDS_PLATFORM_NAME        105
#define IDS_LAUNCHER_TITLE       107
#define IDS_UNINSTALL_LINK_NAME  109
#define IDS_PLATFORM_URL         114
#define IDS_CACHE_NOTICE         116
#define IDS_GAME_CODE            117
#define IDS_UPDATE_TEMP_EXE      118
#define IDS_UNINSTALL_TEMP_EXE   120
#define IDS_PLATFORM_CODE        124
#define IDS_PLATFORM_NAME2       125
#define IDS_VERSION_BASE_URL     191
#define IDS_VERSION_PAGE         192
#define IDS_COOKIE_URL           193
#define IDS_SETTINGS_FILE        197

/* Skinned UI toolkit: question box and cover panel */
#define IDD_QUESTION_BOX         164
#define IDD_COVER_PANEL          274
#define IDC_MSGBOX_CLOSE         1001
#define IDB_COVER_TINT           275
#define IDB_COVER_SPINNER1       276
#define IDB_COVER_SPINNER2       277
#define IDB_COVER_SPINNER3       278
#define IDB_COVER_SPINNER4       279
#define IDB_MSGBOX_BACKGROUND    304
#define IDB_MSGBOX_CANCEL_HOVER  311
#define IDB_MSGBOX_CANCEL        312
#define IDB_MSGBOX_OK_HOVER      313
#define IDB_MSGBOX_OK            314
#define IDB_MSGBOX_CLOSE         316

/* Launcher frame */
#define IDD_LAUNCHER_FRAME       101
#define IDR_TRAY_MENU            151
#define IDI_ORVANE               180
#define IDI_TRAY                 273
#define IDR_FRAME_ACCEL          303
#define IDC_FRAME_CLOSE          1001
#define IDC_FRAME_RESTORE        1002
#define IDC_FRAME_MINIMIZE       1003
#define IDC_FRAME_FULLSCREEN     1004
#define IDC_FRAME_BOSSKEY        1005
#define IDC_FRAME_SERVER         1007
#define IDC_FRAME_MAXIMIZE       1008
#define IDC_FRAME_REFRESH        1021
#define IDC_FRAME_CLEANCACHE     1030
#define ID_MENU_TOGGLE           32775
#define ID_MENU_CLEAN_CACHE      32776
#define ID_MENU_EXIT             32777
#define ID_ACCEL_F5              32778

/* Installation: the archive with the default settings file and the uninstall icon */
#define IDR_RES_ZIP              269

/* Game host */
#define IDD_GAME_HOST            328
#define IDC_GAME_VIEW            10000

/* Login window and its popup */
#define IDD_LOGIN                103
#define IDD_LOGIN_POPUP          1015
#define IDC_LOGIN_MINIMIZE       1016
#define IDC_LOGIN_CLOSE          1027
#define ID_LOGIN_NAVIGATED       10001
#define IDB_LOGIN_KEY_PATTERN    318
#define IDB_LOGIN_BACKGROUND     319
#define IDB_LOGIN_MIN            320
#define IDB_LOGIN_MIN_HOVER      321
#define IDB_LOGIN_MIN_PRESSED    322
#define IDB_LOGIN_CLOSE          323
#define IDB_LOGIN_CLOSE_HOVER    324
#define IDB_LOGIN_CLOSE_PRESSED  325
