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
/* The download benchmark passes this page to the updater's CheckVersion, together with a base URL. */
#define IDS_VERSION_PAGE         192
#define IDS_COOKIE_URL           193
/* Its text is appended directly to the client folder to form the settings file's path. */
#define IDS_SETTINGS_FILE        197

/* Skinned UI toolkit: question box and cover panel */
#define IDD_QUESTION_BOX         164
#define IDD_COVER_PANEL          274
/* Shares 1001 with IDC_FRAME_CLOSE, which holds only as long as the two never sit in the same
   dialog, since a control identifier need only be unique within its dialog. */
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
/* The bench driver posts WM_COMMAND with this identifier and BN_CLICKED to the frame to raise its
   exit question, then answers that question with IDOK. */
#define IDC_FRAME_CLOSE          1001
#define IDC_FRAME_RESTORE        1002
#define IDC_FRAME_MINIMIZE       1003
#define IDC_FRAME_FULLSCREEN     1004
#define IDC_FRAME_BOSSKEY        1005
#define IDC_FRAME_SERVER         1007
#define IDC_FRAME_MAXIMIZE       1008
#define IDC_FRAME_REFRESH        1021
#define IDC_FRAME_CLEANCACHE     1030
/* The tray menu's commands lie at 32768 and above, apart from the control identifiers near 1000
   that arrive through the same WM_COMMAND message. */
#define ID_MENU_TOGGLE           32775
#define ID_MENU_CLEAN_CACHE      32776
#define ID_MENU_EXIT             32777
#define ID_MENU_REFRESH          32779
/* The sound switch and the screenshot: a strip button made by the strip, tray items added to menu 151 */
#define IDC_FRAME_SOUND          1031
#define ID_MENU_SOUND            32780
#define ID_MENU_SCREENSHOT       32781

/* Launcher frame: the title strip's artwork (each button: face, hover, pressed) */
#define IDB_FRAME_TITLE_LEFT        203
#define IDB_FRAME_TITLE_MIDDLE      172
#define IDB_FRAME_TITLE_RIGHT       206
#define IDB_FRAME_CLOSE             207
#define IDB_FRAME_CLOSE_HOVER       208
#define IDB_FRAME_CLOSE_PRESSED     227
#define IDB_FRAME_MAXIMIZE          220
#define IDB_FRAME_MAXIMIZE_HOVER    213
#define IDB_FRAME_MAXIMIZE_PRESSED  228
#define IDB_FRAME_RESTORE           221
#define IDB_FRAME_RESTORE_HOVER     217
#define IDB_FRAME_RESTORE_PRESSED   229
#define IDB_FRAME_MINIMIZE          209
#define IDB_FRAME_MINIMIZE_HOVER    210
#define IDB_FRAME_MINIMIZE_PRESSED  230
#define IDB_FRAME_SERVER            211
#define IDB_FRAME_SERVER_HOVER      212
#define IDB_FRAME_SERVER_PRESSED    231
#define IDB_FRAME_BOSSKEY           223
#define IDB_FRAME_BOSSKEY_HOVER     215
#define IDB_FRAME_BOSSKEY_PRESSED   233
#define IDB_FRAME_FULLSCREEN        224
#define IDB_FRAME_FULLSCREEN_HOVER  214
#define IDB_FRAME_FULLSCREEN_PRESSED 234
#define IDB_FRAME_REFRESH           226
#define IDB_FRAME_REFRESH_HOVER     219
#define IDB_FRAME_REFRESH_PRESSED   236
#define IDB_FRAME_CLEANCACHE        252
#define IDB_FRAME_CLEANCACHE_HOVER  253
#define IDB_FRAME_CLEANCACHE_PRESSED 261
#define IDB_FRAME_SOUND_ON          341
#define IDB_FRAME_SOUND_ON_HOVER    342
#define IDB_FRAME_SOUND_ON_PRESSED  343
#define IDB_FRAME_SOUND_OFF         344
#define IDB_FRAME_SOUND_OFF_HOVER   345
#define IDB_FRAME_SOUND_OFF_PRESSED 346

/* Launcher frame: tooltips and questions (string table) */
#define IDS_FRAME_TIP_SERVER        401
#define IDS_FRAME_TIP_BOSSKEY       402
#define IDS_FRAME_TIP_FULLSCREEN    403
#define IDS_FRAME_TIP_REFRESH       404
#define IDS_FRAME_TIP_CLEANCACHE    405
#define IDS_FRAME_EXIT_CAPTION      406
#define IDS_FRAME_EXIT_QUESTION     407
#define IDS_FRAME_SERVER_CAPTION    408
#define IDS_FRAME_SERVER_QUESTION   409
#define IDS_QUESTION_TITLE          410
/* Caption of every uninstall message: the question and each failure notice. */
#define IDS_UNINSTALL_CAPTION       411
/* Formatted with the text of IDS_GAME_NAME as its one argument before it is shown. */
#define IDS_UNINSTALL_QUESTION      412
#define IDS_LOGIN_EXIT_CAPTION      413
#define IDS_LOGIN_EXIT_QUESTION     414
/* Shown when stage 1 could not hand over to stage 2; stage 1 then ends with status 1. */
#define IDS_UNINSTALL_NOT_STARTED   415
/* Shown by stage 2 for any failed removal other than Denied, which takes IDS_UNINSTALL_DENIED
   instead. */
#define IDS_UNINSTALL_IN_USE        416
#define IDS_UPDATE_DOWNLOADING      417
#define IDS_UPDATE_CHECKING         418
#define IDS_UNINSTALL_DENIED        420
/* The page notice over the game page's area, and its buttons */
#define IDS_PAGE_NOT_STARTED        430
#define IDS_PAGE_NOT_RESPONDING     431
#define IDS_PAGE_STOPPED            432
#define IDS_PAGE_RELOAD             433
#define IDS_PAGE_WAIT               434
/* The notice's buttons take 1041 and 1042, clear of the frame's strip controls 1001 to 1031. */
#define IDC_PAGE_RELOAD             1041
#define IDC_PAGE_WAIT               1042
/* The sound switch's tooltips and tray items, the screenshot's tray item and notice */
#define IDS_FRAME_TIP_SOUND_ON      440
#define IDS_FRAME_TIP_SOUND_OFF     441
#define IDS_MENU_SOUND_OFF          442
#define IDS_MENU_SOUND_ON           443
#define IDS_MENU_SCREENSHOT         444
#define IDS_SHOT_SAVED              445
#define IDS_SHOT_OPEN_FOLDER        446
#define IDS_SHOT_PAGE_STARTING      447
#define IDS_SHOT_PAGE_HUNG          448
#define IDS_SHOT_PAGE_STOPPED       449
#define IDS_SHOT_PAGE_NOT_STARTED   450
#define IDS_SHOT_DISK_FULL          451
#define IDS_SHOT_WRITE_FAILED       452
#define IDC_SHOT_OPEN_FOLDER        1043

/* Installation: the archive with the default settings file and the uninstall icon */
#define IDR_RES_ZIP              269

/* Game host */
#define IDD_GAME_HOST            328
/* The game view's identifier, 10000, lies far above every other control identifier here. */
#define IDC_GAME_VIEW            10000

/* Login window and its popup */
#define IDD_LOGIN                103
/* A dialog template, although its number falls between the login controls 1016 and 1027. */
#define IDD_LOGIN_POPUP          1015
#define IDC_LOGIN_MINIMIZE       1016
#define IDC_LOGIN_CLOSE          1027
#define IDB_LOGIN_BACKGROUND     319
#define IDB_LOGIN_MIN            320
#define IDB_LOGIN_MIN_HOVER      321
#define IDB_LOGIN_MIN_PRESSED    322
#define IDB_LOGIN_CLOSE          323
#define IDB_LOGIN_CLOSE_HOVER    324
#define IDB_LOGIN_CLOSE_PRESSED  325
