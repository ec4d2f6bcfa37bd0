@echo off
rem Hand check of the Direct3D 9 HLSL post-processing on a Windows machine
rem with Direct3D 9 and d3dx9_43.dll (the DirectX end-user runtime).  Wine
rem cannot run it: its D3DX9 compiles no effect file.
rem
rem Run from the folder of vorn.exe (the cross build's build-win), which
rem holds hlsl\ with the fourteen effect files, the NABU PC boot ROM under
rem nabupc\ and the network image nabupc\hello.npz:
rem
rem     scripts\hlsl-check.cmd            (from the source tree), or
rem     ..\scripts\hlsl-check.cmd         (from build-win)
rem
rem Four runs of the NABU PC, each with its verbose output in
rem hlsl-check-N.log and its pictures in the snapshot folder hlsl-check-snap.
rem After each run, check what it says below.
setlocal
set VORN=vorn.exe
if not exist "%VORN%" set VORN=build-win\vorn.exe
if not exist "%VORN%" (
	echo vorn.exe is not here: run from the folder of vorn.exe or the source tree.
	exit /b 1
)
set SNAP=hlsl-check-snap
if not exist "%SNAP%" mkdir "%SNAP%"
set COMMON=nabupc -rompath "roms;." -hcca hcca_local -npz nabupc\hello.npz -video d3d -hlsl_enable -verbose -snapshot_directory %SNAP% -seconds_to_run 30

echo.
echo 1. Defaults.  The screen looks as without HLSL (no scanlines, no mask);
echo    the log holds "Direct3D: Initialize HLSL", "Direct3D: HLSL initialized",
echo    "Direct3D: First store options" and "Direct3D: Create texture target".
echo    Press Ctrl+Alt+F5 twice: post-processing goes off and on again
echo    ("Direct3D: Store options", "Direct3D: Restore options").
"%VORN%" %COMMON% > hlsl-check-1.log 2>&1
pause

echo.
echo 2. Scanlines, bloom and phosphor persistence on.  Dark lines between the
echo    rows, a glow around the text, and a short trail when the picture
echo    changes.  Open the slider menu (Tab, Slider Controls): "Scanline
echo    Amount" shows 0.80; move it and the picture follows at once.
"%VORN%" %COMMON% -scanline_alpha 0.8 -bloom_scale 0.35 -phosphor_life 0.6,0.6,0.6 > hlsl-check-2.log 2>&1
pause

echo.
echo 3. A rendered snapshot.  Press Alt+F12 once the greeting shows.  A PNG
echo    of 2048 x 1536 pixels appears in %SNAP% and shows the picture with
echo    the scanlines, as on the screen (not the bare emulated bitmap).
"%VORN%" %COMMON% -scanline_alpha 0.8 > hlsl-check-3.log 2>&1
pause

echo.
echo 4. A recording.  Press Shift+Alt+F12, wait some seconds, press it again.
echo    An AVI file of the window's size appears in %SNAP%; it plays at the
echo    screen's rate and shows the post-processed picture with sound.
"%VORN%" %COMMON% -scanline_alpha 0.8 -hlsl_write auto > hlsl-check-4.log 2>&1

echo.
echo Done.  The logs are hlsl-check-1.log to hlsl-check-4.log; an effect that
echo did not compile is named there after "Unable to compile shader:".
endlocal
