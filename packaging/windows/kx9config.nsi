; The Windows installer of kx9config. tools/windows/build.sh runs
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.2.0 -DRELEASE_DATE=YYYY-MM-DD -DSOURCE=FOLDER
;            -DFILES=FILES.nsh -DICON=ICO -DOUTFILE=SETUP.exe kx9config.nsi
; with FOLDER the laid-out program folder and FILES.nsh the lines that delete its files again.
; It installs for the current user by default (no administrator rights needed), or for all users
; (the mode page when the installer runs as an administrator; /AllUsers), makes start-menu
; shortcuts and registers the uninstaller in "Apps & features". Silent: /S [/AllUsers] /D=FOLDER.
Unicode true
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma

!define APP kx9config
!define PUBLISHER "Qelvar 科技"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP}"
!define START_MENU "$SMPROGRAMS\${APP}"
!define DEMO_SHORTCUT "KX9 模拟设备演示"
!define STATION_SHORTCUT "KX9 批量配置站"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_DEFAULT_CURRENTUSER
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "${APP}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallMode"
!define MULTIUSER_INSTALLMODE_FUNCTION KeepFolderOfD
!include MultiUser.nsh
!include MUI2.nsh
!include FileFunc.nsh

Name "kx9config ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "kx9config ${VERSION} (${RELEASE_DATE})"
VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "kx9config"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileDescription" "kx9config ${VERSION} 安装程序 (setup)"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "本软件版权归 Qelvar 科技所有"
VIAddVersionKey /LANG=0 "Comments" "发布日期 (released) ${RELEASE_DATE}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\kx9config.exe"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the one used where Windows speaks neither.
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "English"

; The install modes set their own folder; a folder given with /D= stays.
Var FolderOfD
Function KeepFolderOfD
    StrCmp $FolderOfD "" +2
    StrCpy $INSTDIR $FolderOfD
FunctionEnd

Function .onInit
    StrCpy $FolderOfD $INSTDIR
    !insertmacro MULTIUSER_INIT
    !insertmacro MUI_LANGDLL_DISPLAY
FunctionEnd

Function un.onInit
    !insertmacro MULTIUSER_UNINIT
    !insertmacro MUI_UNGETLANGUAGE
FunctionEnd

Section
    SetOutPath "$INSTDIR"
    File /r "${SOURCE}\*.*"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; The shortcuts start in the user's documents, where configuration files are best kept.
    SetOutPath "$DOCUMENTS"
    CreateDirectory "${START_MENU}"
    CreateShortcut "${START_MENU}\kx9config.lnk" "$INSTDIR\kx9config.exe"
    CreateShortcut "${START_MENU}\${DEMO_SHORTCUT}.lnk" "$INSTDIR\kx9config.exe" "--demo"
    CreateShortcut "${START_MENU}\${STATION_SHORTCUT}.lnk" "$INSTDIR\kx9config.exe" "--station"

    ; "Apps & features": under HKCU for the current user, HKLM for all users.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "kx9config ${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kx9config.exe,0"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallMode" "$MultiUser.InstallMode"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only what the installer put there goes: a folder that holds files of the user's stays.
Section "Uninstall"
    !include "${FILES}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    Delete "${START_MENU}\kx9config.lnk"
    Delete "${START_MENU}\${DEMO_SHORTCUT}.lnk"
    Delete "${START_MENU}\${STATION_SHORTCUT}.lnk"
    RMDir "${START_MENU}"
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
    ; What the window kept for the user who removes it (the last port, the quick commands).
    DeleteRegKey HKCU "Software\Qelvar\kx9config"
    DeleteRegKey /ifempty HKCU "Software\Qelvar"
SectionEnd
