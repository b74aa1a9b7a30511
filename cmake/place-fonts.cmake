# Copies the program's four private fonts into DEST (the "Font" folder beside the program), from
# the Debian font packages that scripts/setup.sh installs. A missing source is reported, not
# fatal: the program starts without that font.
#   cmake -DDEST=<folder> -P place-fonts.cmake
set(FONTS
    "Simplified_Chinese.ttf=/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"
    # A free display face stands in for the one no package has.
    "Galvorin-Regular.otf=/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Regular.otf"
    "NotoSansThai-Regular.ttf=/usr/share/fonts/truetype/tlwg/Loma.ttf"
    # The fallback face covers traditional Chinese as well; the full CJK family is far larger.
    "NotoSansCJKtc-Regular.otf=/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf")
file(MAKE_DIRECTORY "${DEST}")
foreach(entry IN LISTS FONTS)
    string(REPLACE "=" ";" pair "${entry}")
    list(GET pair 0 name)
    list(GET pair 1 source)
    if(EXISTS "${source}")
        file(COPY_FILE "${source}" "${DEST}/${name}" ONLY_IF_DIFFERENT)
    else()
        message(WARNING "font ${name}: ${source} is missing (scripts/setup.sh installs it)")
    endif()
endforeach()
