# Writes a text file with Windows line ends (CR LF), so that every Windows editor shows its lines:
#   cmake -DINPUT=FILE -DOUTPUT=FILE -P windows_text.cmake
file(READ ${INPUT} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
