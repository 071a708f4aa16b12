# The Debian package: `cpack -G DEB` in a build folder configured with the /usr prefix
# (scripts/make-deb.sh does both). The libraries it needs come from the binaries (dpkg-shlibdeps);
# what they load at run time without linking it is named here.
set(CPACK_PACKAGE_NAME ${TZ_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tarrovane_Zudeva developers")
set(CPACK_PACKAGE_CONTACT ${TZ_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "MIDI song player for dulcimer, guitar and keyboard players")
set(CPACK_PACKAGE_DESCRIPTION
"Plays songs written in a compact text notation (.hds files) to a MIDI port
or to its own built-in synthesizer, with millisecond timing. While a song
plays it highlights the line that sounds and marks the notes on a piano
keyboard, a staff, a guitar fretboard and a hammered dulcimer. It records
performances to Standard MIDI Files, lets a MIDI keyboard play through, and
edits songs with several voices. The terminal player tarrovane_play turns a
song into a MIDI file or plays it from a terminal.")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The sound font of the built-in synthesizer and Qt's platform plugins are opened at run time.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fluid-soundfont-gm, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hicolor-icon-theme")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)

include(CPack)
