; SKORVEL.COM: a node's batch file inside a DOS emulator runs SKORVEL on the Linux host through
; skorvel-serve, as it would run a DOS program: SKORVEL #2, SKORVEL /V, SKORVEL alone.
;
; Started from a directory without skorvel-serve's file SKORVEL.SRV, it says that it is not where
; the service looks, and ends. Else it writes its request, SKORVEL2.REQ for SKORVEL #2
; (SKORVEL.REQ for a tail without a node), into the directory it was started from: a request
; number from the clock, the current directory and the command tail, one per CR LF line. Then it
; opens SKORVEL2.REP by that name until the answer that carries its request number is there,
; copies the run's report after it to the standard output, deletes the answer and ends with
; errorlevel 0. A DOS emulator that caches its
; directories (DOSBox) does not list a file the host made, but opens it by its upper-case name:
; docs/DEVELOPING.md, "SKORVEL.COM and skorvel-serve", says why the exchange rests on that.
;
; The answer begins with the request number and a mark: "-" while the run goes on, "+" when the
; report follows. No answer with its number within 10 s: one line says so and that no screen
; changed; the run taken but still going after 60 s: one line sends the sysop to the host's log.
; The node goes on to its next caller either way. Only DOS 3.3 calls (INT 21h).
;
; Assemble: nasm -f bin -o SKORVEL.COM SKORVEL.ASM (a test checks that the bytes beside it match).

        cpu     8086
        org     100h

STDOUT          equ     1
ANSWER_BOUND    equ     10              ; seconds without an answer before it gives up
RUN_BOUND       equ     60              ; seconds a run that skorvel-serve has taken may go on
HEADER_SIZE     equ     11              ; request number, mark, CR LF

start:
        cld
        ; The program's own path follows its environment: the variables, an empty one, a count word.
        mov     es, [2Ch]
        xor     di, di
        xor     al, al
.variable:
        cmp     byte [es:di], 0
        je      .variables_end
        mov     cx, 0FFFFh
        repne   scasb
        jmp     .variable
.variables_end:
        lea     si, [di+3]
        mov     di, exchange_name
        mov     bx, di                  ; where the file name goes: after the last \ or :
.copy_path:
        mov     al, [es:si]
        inc     si
        mov     [di], al
        inc     di
        cmp     al, '\'
        je      .after_separator
        cmp     al, ':'
        jne     .next
.after_separator:
        mov     bx, di
.next:
        test    al, al
        jnz     .copy_path

        push    ds
        pop     es
        ; skorvel-serve keeps SKORVEL.SRV in the directory it watches, from its first start on.
        ; None here: SKORVEL.COM was started from another directory, or no service ever started
        ; here; a request would wait for no one, so it says so at once.
        mov     di, bx
        mov     si, service_name
        mov     cx, service_name_size
        rep     movsb
        mov     dx, exchange_name
        mov     ax, 3D00h
        int     21h
        jc      not_watched
        push    bx
        mov     bx, ax
        mov     ah, 3Eh
        int     21h
        pop     bx
        mov     di, bx
        mov     si, base_name
        mov     cx, 7
        rep     movsb
        call    node_character
        jz      .no_node
        stosb
.no_node:
        mov     si, request_extension
        mov     cx, 5
        rep     movsb
        sub     di, 2
        mov     [extension_end], di

        ; The request: number, current directory, command tail.
        mov     ah, 2Ch
        int     21h                     ; CH hours, CL minutes, DH seconds, DL hundredths
        mov     di, request
        mov     al, ch
        call    two_digits
        mov     al, cl
        call    two_digits
        mov     al, dh
        call    two_digits
        mov     al, dl
        call    two_digits
        call    line_end
        mov     ah, 19h
        int     21h
        add     al, 'A'
        mov     ah, ':'
        stosw
        mov     al, '\'
        stosb
        mov     si, di
        xor     dl, dl
        mov     ah, 47h
        int     21h
        xor     al, al
        mov     cx, 0FFFFh
        repne   scasb
        dec     di
        call    line_end
        mov     si, 81h
        mov     cl, [80h]
        xor     ch, ch
        rep     movsb
        call    line_end

        mov     dx, exchange_name
        xor     cx, cx
        mov     ah, 3Ch
        int     21h
        jc      cannot_write
        mov     bx, ax
        mov     cx, di
        mov     dx, request
        sub     cx, dx
        mov     ah, 40h
        int     21h
        jc      .close_and_fail
        cmp     ax, cx
        jne     .close_and_fail
        mov     ah, 3Eh
        int     21h
        jnc     wait_for_answer
        jmp     cannot_write
.close_and_fail:
        mov     ah, 3Eh
        int     21h
cannot_write:
        mov     dx, cannot_write_text
        call    show
        mov     dx, exchange_name
        call    show
        mov     dx, nothing_changed_text
        call    show
        jmp     done

not_watched:                            ; BX where the file name went: the directory ends there
        mov     byte [bx], 0
        mov     dx, wrong_place_text
        call    show
        mov     dx, exchange_name
        call    show
        mov     dx, wrong_place_end_text
        call    show
        jmp     done

wait_for_answer:
        mov     bx, [extension_end]
        mov     byte [bx], 'P'          ; SKORVEL2.REQ becomes SKORVEL2.REP
        mov     byte [seconds_left], ANSWER_BOUND
        mov     byte [run_taken], 0     ; memory past the program's bytes holds anything
        mov     ah, 2Ch
        int     21h
        mov     [second], dh
.poll:
        mov     dx, exchange_name
        mov     ax, 3D00h
        int     21h
        jc      .tick
        mov     bx, ax
        mov     dx, buffer
        mov     cx, HEADER_SIZE
        mov     ah, 3Fh
        int     21h
        jc      .close
        cmp     ax, HEADER_SIZE
        jne     .close
        mov     si, buffer
        mov     di, request
        mov     cx, 8
        repe    cmpsb
        jne     .close                  ; an answer to an earlier request: its own comes later
        cmp     byte [si], '+'
        je      show_report
        cmp     byte [run_taken], 0
        jne     .close
        mov     byte [run_taken], 1
        mov     byte [seconds_left], RUN_BOUND
.close:
        mov     ah, 3Eh
        int     21h
.tick:
        mov     ah, 2Ch
        int     21h
        cmp     dh, [second]
        je      .poll
        mov     [second], dh
        dec     byte [seconds_left]
        jnz     .poll
        mov     dx, no_answer_text
        cmp     byte [run_taken], 0
        je      .give_up
        mov     dx, run_too_long_text
.give_up:
        call    show
        jmp     done

show_report:                            ; BX the answer, read up to its report
        mov     dx, buffer
        mov     cx, buffer_size
        mov     ah, 3Fh
        int     21h
        jc      .end
        test    ax, ax
        jz      .end
        mov     cx, ax
        push    bx
        mov     bx, STDOUT
        mov     ah, 40h
        int     21h
        pop     bx
        jmp     show_report
.end:
        mov     ah, 3Eh
        int     21h
        mov     dx, exchange_name
        mov     ah, 41h
        int     21h
done:
        mov     ax, 4C00h
        int     21h

; The node character, upper-cased: the one after the first # of the tail, when it is a letter or
; a digit (so that it can stand in a file name). ZF set when there is none.
node_character:
        mov     si, 81h
        mov     cl, [80h]
        xor     ch, ch
        jcxz    .none
.search:
        lodsb
        cmp     al, '#'
        je      .found
        loop    .search
        jmp     .none
.found:
        dec     cx
        jz      .none
        lodsb
        cmp     al, 'a'
        jb      .check
        cmp     al, 'z'
        ja      .check
        sub     al, 20h
.check:
        cmp     al, '0'
        jb      .none
        cmp     al, '9'
        jbe     .letter_or_digit
        cmp     al, 'A'
        jb      .none
        cmp     al, 'Z'
        ja      .none
.letter_or_digit:
        test    al, al                  ; clears ZF: AL is not 0
        ret
.none:
        xor     al, al
        ret

; AL, 0 to 99, as two digits at ES:DI.
two_digits:
        aam
        add     ax, '00'
        xchg    al, ah
        stosw
        ret

line_end:
        mov     ax, 0A0Dh
        stosw
        ret

; Shows the NUL-terminated text at DS:DX on the standard output.
show:
        mov     di, dx
        xor     al, al
        mov     cx, 0FFFFh
        repne   scasb
        not     cx
        dec     cx
        mov     bx, STDOUT
        mov     ah, 40h
        int     21h
        ret

base_name               db      'SKORVEL'
request_extension       db      '.REQ', 0
service_name            db      'SKORVEL.SRV', 0
service_name_size       equ     $ - service_name
wrong_place_text        db      'SKORVEL.COM is in ', 0
wrong_place_end_text    db      ', where no skorvel-serve looks: copy it into the directory SKORVEL names, and'
                        db      ' start the service there; no screen changed', 13, 10, 0
cannot_write_text       db      'SKORVEL cannot write ', 0
nothing_changed_text    db      ': no screen changed', 13, 10, 0
no_answer_text          db      'skorvel-serve did not answer in 10 s: no screen changed; start it on the host'
                        db      13, 10, 0
run_too_long_text       db      'the run on the host took over 60 s: its report goes to skorvel-serve', 39, 's log'
                        db      13, 10, 0

section .bss
buffer_size     equ     512
seconds_left    resb    1
second          resb    1
run_taken       resb    1
extension_end   resw    1
exchange_name   resb    160
request         resb    256
buffer          resb    buffer_size
