/* Resource and control ids, shared by sitelist.rc and the C++ code. */
#ifndef LOCKVANE_RESOURCE_H
#define LOCKVANE_RESOURCE_H

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_LOCKVANE_DIALOG 102
#define IDR_MAINFRAME 128

#define IDC_URL_LIST 1000
#define IDC_URL 1001
#define IDC_EDIT_ENTRY 1003
#define IDC_PASSWORD 1004
#define IDC_DELETE_ENTRY 1005
#define IDC_OPEN_URL 1006
#define IDC_MAKER_PAGE 1007
#define IDC_USER_NAME 1008
#define IDC_COPY_USER_NAME 1009
#define IDC_FIND_URL 1010
#define IDC_SHOW_PASSWORD 1011

#define IDM_ABOUTBOX 0x0010
/* The system menu's commands of our own: multiples of 0x10 below the system's 0xF000. */
#define IDM_IMPORT 0x0020
#define IDM_EXPORT 0x0030
#define IDM_GENERATE_PASSWORD 0x0040

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

/* The maker: the About box, the version block and the maker-page button. */
#define LV_MAKER_NAME "the Lockvane developers"
#define LV_MAKER_NOTICE "Copyright (C) 2006-2026 the Lockvane developers"
#define LV_MAKER_PAGE "https://lockvane.net/"

/* The version, major and minor: the one line to change. The forms below follow from it. */
#define LV_VERSION_PARTS(part) part(2006, 6)
#define LV_MAJOR_OF(major, minor) major
#define LV_MINOR_OF(major, minor) minor
#define LV_VERSION_MAJOR LV_VERSION_PARTS(LV_MAJOR_OF)
#define LV_VERSION_MINOR LV_VERSION_PARTS(LV_MINOR_OF)
#define LV_STRING_OF(x) #x
#define LV_STRING(x) LV_STRING_OF(x)
/* As people read it, the minor in two digits, and as the version block numbers it. */
#if LV_VERSION_MINOR < 10
#define LV_VERSION LV_STRING(LV_VERSION_MAJOR) ".0" LV_STRING(LV_VERSION_MINOR)
#else
#define LV_VERSION LV_STRING(LV_VERSION_MAJOR) "." LV_STRING(LV_VERSION_MINOR)
#endif
#define LV_VERSION_DOTTED LV_STRING(LV_VERSION_MAJOR) "." LV_STRING(LV_VERSION_MINOR) ".0.0"
/* The name with the version, as the caption and the version block show it. */
#define LV_TITLE_VERSION "Lockvane " LV_VERSION

#endif
