; SKORVEL control file of Harbour Light BBS
; CYCLE Y rotates the designs in turn; any other ending draws one from the clock.
CYCLE Y
; ASC Y and AVT Y also install the ASCII and Avatar screens.
ASC Y
AVT Y
; One INPUT NAME / OUTPUT NAME pair per screen: LOGO1.ans, LOGO2.ans, ... -> WELCOME.ans
INPUT NAME LOGO
OUTPUT NAME WELCOME
INPUT NAME HEADLN
OUTPUT NAME NEWS
INPUT NAME BYE
OUTPUT NAME GOODBYE
