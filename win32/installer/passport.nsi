; The installer of the Windows programs, for makensis (NSIS 3) with the 64-bit Unicode stub:
;   makensis -DVERSION=1.0.0 -DPROGRAM=passport.exe [-DCOLLECT=passport-collect.exe]
;            -DICON=passport.ico -DOUTFILE=passport-1.0.0-setup.exe passport.nsi
;
; It installs for the user who runs it, with no administrator's rights: the programs in
; %LOCALAPPDATA%\Programs\Passport, a Start-menu entry that starts the program in the folder
; "Паспорта работ" among the user's documents (where the passports are then written), the program
; under "Open with" for text files without making it their default, and an uninstaller with its
; entry under "Programs and Features". /S installs silently, and so does /S for the uninstaller.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include "MUI2.nsh"

!define PRODUCT "Электронный паспорт работы"
!define KEY "org.example.Passport"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${KEY}"
!define PROGID "${KEY}.Passport"
!define FOLDER "Паспорта работ"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Passport"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1049 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1049 "FileDescription" "Установка: ${PRODUCT}"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"
; As packaging/copyright says: no licence has been granted yet.
VIAddVersionKey /LANG=1049 "LegalCopyright" "© 2026 Passport maintainers"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartFromTheMenuEntry
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

Section "Install"
    SetOutPath "$INSTDIR"
    File "/oname=passport.exe" "${PROGRAM}"
!ifdef COLLECT
    File "/oname=passport-collect.exe" "${COLLECT}"
!endif
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; The folder the passports go into when the program starts from the menu: one named folder
    ; among the user's documents, easy to find again. The menu entry starts the program there.
    CreateDirectory "$DOCUMENTS\${FOLDER}"
    SetOutPath "$DOCUMENTS\${FOLDER}"
    CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\passport.exe" "" \
        "$INSTDIR\passport.exe" 0 SW_SHOWNORMAL "" "${PRODUCT}"
    SetOutPath "$INSTDIR"

    ; "Open with" offers the program for text files: a type of its own that .txt lists among the
    ; programs that open it, and the program's own entry. The default program of .txt stays as
    ; it was.
    WriteRegStr HKCU "Software\Classes\${PROGID}" "" "${PRODUCT}"
    WriteRegStr HKCU "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\passport.exe,0"
    WriteRegStr HKCU "Software\Classes\${PROGID}\shell\open\command" "" \
        '"$INSTDIR\passport.exe" "%1"'
    WriteRegNone HKCU "Software\Classes\.txt\OpenWithProgids" "${PROGID}"
    WriteRegStr HKCU "Software\Classes\Applications\passport.exe" "FriendlyAppName" "${PRODUCT}"
    WriteRegStr HKCU "Software\Classes\Applications\passport.exe\SupportedTypes" ".txt" ""
    WriteRegStr HKCU "Software\Classes\Applications\passport.exe\shell\open\command" "" \
        '"$INSTDIR\passport.exe" "%1"'

    ; The entry under "Programs and Features".
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\passport.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    SectionGetSize 0 $0
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Started from the finish page as from the menu: in the passports' folder.
Function StartFromTheMenuEntry
    SetOutPath "$DOCUMENTS\${FOLDER}"
    Exec '"$INSTDIR\passport.exe"'
FunctionEnd

Section "Uninstall"
    Delete "$INSTDIR\passport.exe"
    Delete "$INSTDIR\passport-collect.exe"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    DeleteRegKey HKCU "Software\Classes\${PROGID}"
    DeleteRegValue HKCU "Software\Classes\.txt\OpenWithProgids" "${PROGID}"
    DeleteRegKey /ifempty HKCU "Software\Classes\.txt\OpenWithProgids"
    DeleteRegKey HKCU "Software\Classes\Applications\passport.exe"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    ; The passports in the documents folder are the user's and stay.
SectionEnd
