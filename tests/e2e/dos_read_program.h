// READ.COM, a DOS program for the DOSBox test: READ FROM TO opens FROM by its name, as a BBS
// opens a screen to show it, and copies every byte into a new file TO; exit code 1 when a step
// fails. DOSBox's own copy, dir and if exist look a name up in the directory cache first and miss
// a file the host made since; type opens by name too but stops at the first Ctrl-Z.
#pragma once

namespace skorvel::testing {

// 8086 code for offset 100h, as GNU as (.code16) and ld -Ttext=0x100 --oformat=binary make it.
inline constexpr unsigned char kDosReadProgram[] = {
    0xbe, 0x81, 0x00,        // 100  mov si, 81h          the command tail
    0xe8, 0x5b, 0x00,        // 103  call skip_blanks
    0x89, 0xf2,              // 106  mov dx, si           FROM
    0xe8, 0x5e, 0x00,        // 108  call to_end
    0xc6, 0x04, 0x00,        // 10b  mov byte [si], 0
    0x46,                    // 10e  inc si
    0xe8, 0x4f, 0x00,        // 10f  call skip_blanks
    0x89, 0xf7,              // 112  mov di, si           TO
    0xe8, 0x52, 0x00,        // 114  call to_end
    0xc6, 0x04, 0x00,        // 117  mov byte [si], 0
    0xb8, 0x00, 0x3d,        // 11a  mov ax, 3d00h        open FROM for reading
    0xcd, 0x21,              // 11d  int 21h
    0x72, 0x3b,              // 11f  jc fail
    0x89, 0xc3,              // 121  mov bx, ax
    0x89, 0xfa,              // 123  mov dx, di
    0xb4, 0x3c,              // 125  mov ah, 3ch          create TO
    0x31, 0xc9,              // 127  xor cx, cx
    0xcd, 0x21,              // 129  int 21h
    0x72, 0x2f,              // 12b  jc fail
    0x89, 0xc5,              // 12d  mov bp, ax
    0xb4, 0x3f,              // 12f  again: mov ah, 3fh   read FROM
    0xb9, 0x00, 0x40,        // 131  mov cx, 4000h
    0xba, 0x77, 0x01,        // 134  mov dx, buffer
    0xcd, 0x21,              // 137  int 21h
    0x72, 0x21,              // 139  jc fail
    0x85, 0xc0,              // 13b  test ax, ax
    0x74, 0x0e,              // 13d  jz done
    0x89, 0xc1,              // 13f  mov cx, ax
    0x87, 0xeb,              // 141  xchg bx, bp
    0xb4, 0x40,              // 143  mov ah, 40h          write TO
    0xcd, 0x21,              // 145  int 21h
    0x87, 0xeb,              // 147  xchg bx, bp
    0x72, 0x11,              // 149  jc fail
    0xeb, 0xe2,              // 14b  jmp again
    0xb4, 0x3e,              // 14d  done: mov ah, 3eh    close FROM
    0xcd, 0x21,              // 14f  int 21h
    0x89, 0xeb,              // 151  mov bx, bp
    0xb4, 0x3e,              // 153  mov ah, 3eh          close TO
    0xcd, 0x21,              // 155  int 21h
    0xb8, 0x00, 0x4c,        // 157  mov ax, 4c00h        exit code 0
    0xcd, 0x21,              // 15a  int 21h
    0xb8, 0x01, 0x4c,        // 15c  fail: mov ax, 4c01h  exit code 1
    0xcd, 0x21,              // 15f  int 21h
    0x80, 0x3c, 0x20,        // 161  skip_blanks: cmp byte [si], ' '
    0x75, 0x10,              // 164  jne return
    0x46,                    // 166  inc si
    0xeb, 0xf8,              // 167  jmp skip_blanks
    0x80, 0x3c, 0x20,        // 169  to_end: cmp byte [si], ' '
    0x74, 0x08,              // 16c  je return
    0x80, 0x3c, 0x0d,        // 16e  cmp byte [si], 0dh
    0x74, 0x03,              // 171  je return
    0x46,                    // 173  inc si
    0xeb, 0xf3,              // 174  jmp to_end
    0xc3,                    // 176  return: ret
};                           // 177  buffer: 4000h bytes

}  // namespace skorvel::testing
