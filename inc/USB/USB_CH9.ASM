; USB_CH9.ASM - the USB firmware's core: start-up, the interrupt, the standard
; requests of chapter 9 on endpoint 0 and the transfers of endpoints 1 and 2.
; Needs USB_DEFS.INC before it, and after it a class file that defines
;   Class@USB       a class request (bank 2; ends at ep0@reply, ep0@send1,
;                   ep0@zlp or ep0@stall)
;   ClassDesc@USB   GET_DESCRIPTOR of a type this file does not know (the same)
;   Config@Class    arms the class's endpoints when the host configures the
;                   device (bank 2 in and out)
; and a descriptor file that defines Descriptors@USB, a table of retlw bytes
; read through its offsets, with Device@Desc, Config@Desc (the configuration
; with its interface, class and endpoint descriptors, wTotalLength below 256)
; and String@Desc (STRING#COUNT string descriptors, one after the other).

; ---------------------------------------------------------------- start-up
Init@USB
        usb@bank3
        clrf UIE
        clrf UIR
        clrf UEIR
        clrf UADDR
        clrf UEP0
        clrf UEP1
        clrf UEP2
        movlw POWERED#STATE
        call us@state
        call us@endpoints
        usb@bank2
        clrf _USB_CURR_CONFIG
        clrf _USB_STATUS_DEVICE
        clrf _USB_DEV_REQ
        clrf _IS_IDLE
        ifdef COUNT#ERRORS
        movlw low _USB_PID_ERR
        movwf FSR
        bsf STATUS,IRP
us@clr  clrf INDF
        incf FSR,f
        movlw low (_USB_BTS_ERRH + 1)
        xorwf FSR,w
        btfss STATUS,Z
        goto us@clr
        bcf STATUS,IRP
        endif
        usb@bank3
        ifdef COUNT#ERRORS
        movlw 0xFF
        movwf UEIE
        else
        clrf UEIE
        endif
        movlw USB#EVENTS#ALL
        movwf UIE
        bsf UCTRL,DEV_ATT               ; on the bus: the host sees the device
        ifdef SHOW#ENUM#STATUS
        usb@bank1
        bcf TRISB,0                     ; the state on PORTB.0 and PORTB.1
        bcf TRISB,1
        endif
        usb@bank1
        bsf PIE1,USBIE
        usb@bank0
        bsf INTCON,PEIE
        bsf INTCON,GIE
        return

; W: the new device state, into USWSTAT (bank 2 on return).
us@state
        usb@bank3
        movwf USWSTAT
        ifdef SHOW#ENUM#STATUS
        usb@bank0
        xorwf PORTB,w
        andlw 3
        xorwf PORTB,f
        endif
        usb@bank2
        return

; Endpoint 0 ready for a setup packet, endpoints 1 and 2 held by the SIE so
; that GetUSB and PutUSB find nothing until the class arms them.
us@endpoints
        usb@bank3
        movlw EP0#OUT_BUF
        movwf BD0OAL
        movlw EP0#IN_BUF
        movwf BD0IAL
        clrf BD0IST
        call ep0@armout
        movlw BD#UOWN
        movwf BD1OST
        movwf BD1IST
        movwf BD2OST
        movwf BD2IST
        movlw EP2#BUF
        movwf BD2OAL
        movwf BD2IAL
        return

; The EP0 OUT buffer back to the SIE for the next setup or status packet
; (either data toggle accepted). Bank 3 in and out.
ep0@armout
        movlw EP#SIZE
        movwf BD0OBC
        movlw BD#UOWN
        movwf BD0OST
        return

; ---------------------------------------------------------------- interrupt
; Entered from the vector, which saved W, STATUS and PCLATH (in wsave, ssave
; and psave) and selected bank 0.
Int@USB
        movf FSR,w
        movwf _GP_TEMP
        bcf PIR1,USBIF
us@evt  usb@bank3
        movf UIR,w
        andwf UIE,w
        usb@bank2
        movwf _USBMASKEDINTERRUPTS
        btfsc _USBMASKEDINTERRUPTS,USB_RST
        goto us@reset
        btfsc _USBMASKEDINTERRUPTS,TOK_DNE
        goto us@token
        btfsc _USBMASKEDINTERRUPTS,STALL
        goto us@stalled
        btfsc _USBMASKEDINTERRUPTS,UERR
        goto us@error
        btfsc _USBMASKEDINTERRUPTS,UIDLE
        goto us@idle
        btfsc _USBMASKEDINTERRUPTS,ACTIVITY
        goto us@wake
        usb@bank0
        movf _GP_TEMP,w
        movwf FSR
        movf psave,w
        movwf PCLATH
        movf ssave,w
        movwf STATUS
        swapf wsave,f
        swapf wsave,w
        retfie

; Bus reset: address 0, the default state, endpoint 0 alone.
us@reset
        usb@bank3
        clrf UADDR
        clrf UEP1
        clrf UEP2
        movlw EP#CONTROL
        movwf UEP0
        call us@endpoints
        bcf UIR,TOK_DNE                 ; empty the four-deep USTAT queue
        bcf UIR,TOK_DNE
        bcf UIR,TOK_DNE
        bcf UIR,TOK_DNE
        clrf UIR
        clrf UEIR
        bcf UCTRL,SUSPND
        movlw USB#EVENTS#ALL
        movwf UIE
        usb@bank2
        clrf _USB_CURR_CONFIG
        clrf _USB_STATUS_DEVICE
        clrf _USB_DEV_REQ
        clrf _USB_INTERFACE
        clrf _IS_IDLE
        movlw DEFAULT#STATE
        call us@state
        goto us@evt

; A STALL handshake went out: endpoint 0 takes the next setup packet.
us@stalled
        usb@bank3
        bcf UEP0,EP_STALL
        bcf UIR,STALL
        goto us@evt

; No bus activity for 3 ms: suspend until activity comes back.
us@idle
        usb@bank3
        bcf UIR,UIDLE
        bsf UIE,ACTIVITY
        bsf UCTRL,SUSPND
        usb@bank2
        bsf _IS_IDLE,0
        goto us@evt
us@wake
        usb@bank3
        bcf UCTRL,SUSPND
        bcf UIE,ACTIVITY
        bcf UIR,ACTIVITY
        usb@bank2
        clrf _IS_IDLE
        goto us@evt

; A bus error (only taken with COUNT#ERRORS): count each kind.
us@count macro bit, counter, counterH
        btfss _USBMASKEDERRORS,bit
        goto $ + 4
        incf counter,f
        btfsc STATUS,Z
        incf counterH,f
        endm
us@error
        usb@bank3
        movf UEIR,w
        andwf UEIE,w
        clrf UEIR
        bcf UIR,UERR
        usb@bank2
        movwf _USBMASKEDERRORS
        ifdef COUNT#ERRORS
        us@count PID_ERR, _USB_PID_ERR, _USB_PID_ERRH
        us@count CRC5, _USB_CRC5_ERR, _USB_CRC5_ERRH
        us@count CRC16, _USB_CRC16_ERR, _USB_CRC16_ERRH
        us@count DFN8, _USB_DFN8_ERR, _USB_DFN8_ERRH
        us@count BTO_ERR, _USB_BTO_ERR, _USB_BTO_ERRH
        us@count WRT_ERR, _USB_WRT_ERR, _USB_WRT_ERRH
        us@count OWN_ERR, _USB_OWN_ERR, _USB_OWN_ERRH
        us@count BTS_ERR, _USB_BTS_ERR, _USB_BTS_ERRH
        endif
        goto us@evt

; A transaction is done. Endpoints 1 and 2 are left to GetUSB and PutUSB,
; which look at their buffer descriptors.
us@token
        usb@bank3
        movf USTAT,w
        bcf UIR,TOK_DNE                 ; the next entry of the USTAT queue
        usb@bank2
        movwf _USB_USTAT
        andlw 0x18
        btfss STATUS,Z
        goto us@evt
        btfsc _USB_USTAT,IN
        goto ep0@in
        usb@bank3
        movf BD0OST,w
        usb@bank2
        movwf _PIDS
        andlw BD#PID_MASK
        xorlw BD#PID_SETUP
        btfsc STATUS,Z
        goto ep0@setup
        ; An OUT packet on endpoint 0: the host's status stage after a reply
        ; (or data this firmware does not take). The transfer is over.
        clrf _USB_DEV_REQ
        usb@bank3
        call ep0@armout
        goto us@evt

; ---------------------------------------------------------------- endpoint 0
; A setup packet: its eight bytes into SETUP@TYPE .. SETUP@LENGTHH, then the
; request by its type: standard, class, or refused.
ep0@setup
        usb@bank3
        movf BD0OAL,w
        movwf FSR
        bsf STATUS,IRP
        usb@bank2
        movf INDF,w
        movwf _BUFFER_DATA
        incf FSR,f
        movf INDF,w
        movwf _BUFFER_DATA#1
        incf FSR,f
        movf INDF,w
        movwf _BUFFER_DATA#2
        incf FSR,f
        movf INDF,w
        movwf _BUFFER_DATA#3
        incf FSR,f
        movf INDF,w
        movwf _BUFFER_DATA#4
        incf FSR,f
        movf INDF,w
        movwf _BUFFER_DATA#5
        incf FSR,f
        movf INDF,w
        movwf _BUFFER_DATA#6
        incf FSR,f
        movf INDF,w
        movwf _BUFFER_DATA#7
        bcf STATUS,IRP
        clrf _USB_DEV_REQ
        clrf EP0@FLAGS
        usb@bank3
        call ep0@armout
        clrf BD0IST                     ; a reply starts with DATA1
        bcf UCTRL,PKT_DIS               ; the SIE goes on with the next tokens
        usb@bank2
        movf SETUP@TYPE,w
        andlw 0x60
        btfsc STATUS,Z
        goto ch9@standard
        xorlw 0x20
        btfsc STATUS,Z
        goto Class@USB
        goto ep0@stall

; A request endpoint 0 does not serve: STALL until the next setup packet.
ep0@stall
        usb@bank3
        bsf UEP0,EP_STALL
        goto us@evt

; The status stage of a request without data: a zero-length packet.
ep0@zlp
        movlw 0
; W bytes, already in the EP0 IN buffer, handed to the SIE with the other
; data toggle.
ep0@sendw
        usb@bank3
        movwf BD0IBC
        movf BD0IST,w
        andlw BD#DATA1
        xorlw BD#DATA1
        iorlw BD#UOWN | BD#DTS
        movwf BD0IST
        goto us@evt

; A reply of two bytes from RAM: W and 0 (ep0@send1: W alone).
ep0@send2
        clrf EP0@COUNT
        incf EP0@COUNT,f
        goto ep0@ram
ep0@send1
        clrf EP0@COUNT
ep0@ram
        movwf EP0@LOOP
        usb@bank3
        movf BD0IAL,w
        movwf FSR
        bsf STATUS,IRP
        usb@bank2
        movf EP0@LOOP,w
        movwf INDF
        incf FSR,f
        clrf INDF
        bcf STATUS,IRP
        incf EP0@COUNT,w
        goto ep0@sendw

; An IN packet on endpoint 0 went out: the next step of the request.
ep0@in
        movf _USB_DEV_REQ,w
        usb@case SET_ADDRESS#REQ, ep0@address
        usb@case GET_DESCRIPTOR#REQ, ep0@more
        goto us@evt

; SET_ADDRESS takes effect once its status stage is done.
ep0@address
        clrf _USB_DEV_REQ
        movf _USB_ADDRESS_PENDING,w
        usb@bank3
        movwf UADDR
        movlw ADDRESS#STATE
        btfsc STATUS,Z                  ; (Z of the address: 0 goes back to default)
        movlw DEFAULT#STATE
        call us@state
        goto us@evt

; A reply from the descriptor table: W = its length, EP0_START:EP0_STARTH =
; its offset. The host gets at most the wLength it asked for; a reply shorter
; than that ends with a short packet, or a zero-length one after a full packet.
ep0@reply
        movwf EP0@LEFT
        clrf EP0@FLAGS
        movf SETUP@LENGTHH,f
        btfss STATUS,Z
        goto ep0@short
        movf SETUP@LENGTH,w
        subwf EP0@LEFT,w                ; C: length >= wLength
        btfss STATUS,C
        goto ep0@short
        movf SETUP@LENGTH,w
        movwf EP0@LEFT
        goto ep0@start
ep0@short
        bsf EP0@FLAGS,0
ep0@start
        movf EP0@LEFT,w
        btfsc STATUS,Z
        goto ep0@zlp                    ; nothing asked: the status stage alone
        movlw GET_DESCRIPTOR#REQ
        movwf _USB_DEV_REQ
; The next packet of the reply (at most eight bytes).
ep0@more
        movf EP0@LEFT,w
        btfsc STATUS,Z
        goto ep0@last
        movlw EP#SIZE
        subwf EP0@LEFT,w                ; C: eight or more left
        movlw EP#SIZE
        btfss STATUS,C
        movf EP0@LEFT,w
        movwf EP0@COUNT
        movwf EP0@LOOP
        subwf EP0@LEFT,f
        xorlw EP#SIZE
        btfss STATUS,Z
        bcf EP0@FLAGS,0                 ; a short packet ends the reply itself
        usb@bank3
        movf BD0IAL,w
        usb@bank2
        movwf FSR
ep0@copy
        call desc@byte
        bsf STATUS,IRP
        movwf INDF
        bcf STATUS,IRP
        incf FSR,f
        decfsz EP0@LOOP,f
        goto ep0@copy
        movf EP0@COUNT,w
        goto ep0@sendw
ep0@last
        clrf _USB_DEV_REQ
        btfss EP0@FLAGS,0
        goto us@evt
        bcf EP0@FLAGS,0
        goto ep0@zlp

; W = the byte of the descriptor table at EP0_START:EP0_STARTH, which steps
; on. Bank 2; PCLATH is left on the table's page (this file's page).
desc@byte
        movlw high Descriptors@USB
        movwf PCLATH
        movf EP0_STARTH,w
        addwf PCLATH,f
        movlw low Descriptors@USB
        addwf EP0_START,w
        btfsc STATUS,C
        incf PCLATH,f
        incf EP0_START,f
        btfsc STATUS,Z
        incf EP0_STARTH,f
        movwf PCL

; EP0_START:EP0_STARTH at the table's offset of a label.
desc@at macro label
        movlw low (label - Descriptors@USB)
        movwf EP0_START
        movlw high (label - Descriptors@USB)
        movwf EP0_STARTH
        endm

; ---------------------------------------------------------------- chapter 9
ch9@standard
        movf SETUP@REQUEST,w
        usb@case GET_DESCRIPTOR#REQ, ch9@get_descriptor
        usb@case SET_ADDRESS#REQ, ch9@set_address
        usb@case SET_CONFIGURATION#REQ, ch9@set_configuration
        usb@case GET_CONFIGURATION#REQ, ch9@get_configuration
        usb@case GET_STATUS#REQ, ch9@get_status
        usb@case CLEAR_FEATURE#REQ, ch9@clear_feature
        usb@case SET_FEATURE#REQ, ch9@set_feature
        usb@case GET_INTERFACE#REQ, ch9@get_interface
        usb@case SET_INTERFACE#REQ, ch9@set_interface
        goto ep0@stall                  ; SET_DESCRIPTOR, SYNCH_FRAME, others

ch9@set_address
        movf SETUP@VALUE,w
        andlw 0x7F
        movwf _USB_ADDRESS_PENDING
        movlw SET_ADDRESS#REQ
        movwf _USB_DEV_REQ
        goto ep0@zlp

ch9@get_descriptor
        movf SETUP@VALUEH,w
        usb@case DEVICE#DESC, ch9@device
        usb@case CONFIG#DESC, ch9@config
        usb@case STRING#DESC, ch9@string
        goto ClassDesc@USB
ch9@device
        desc@at Device@Desc
        call desc@byte                  ; bLength
        movwf EP0@LOOP
        desc@at Device@Desc
        movf EP0@LOOP,w
        goto ep0@reply
ch9@config
        desc@at Config@Desc + 2
        call desc@byte                  ; wTotalLength
        movwf EP0@LOOP
        desc@at Config@Desc
        movf EP0@LOOP,w
        goto ep0@reply
ch9@string
        movlw STRING#COUNT
        subwf SETUP@VALUE,w             ; C: no such string
        btfsc STATUS,C
        goto ep0@stall
        desc@at String@Desc
        movf SETUP@VALUE,w
        movwf EP0@LOOP
ch9@skip
        call desc@byte                  ; this string's bLength
        movf EP0@LOOP,f
        btfsc STATUS,Z
        goto ch9@found
        addlw 255                       ; step over the rest of it
        addwf EP0_START,f
        btfsc STATUS,C
        incf EP0_STARTH,f
        decf EP0@LOOP,f
        goto ch9@skip
ch9@found
        movwf EP0@LOOP
        decf EP0_START,f                ; back to its first byte
        incf EP0_START,w
        btfsc STATUS,Z
        decf EP0_STARTH,f
        movf EP0@LOOP,w
        goto ep0@reply

; SET_CONFIGURATION: 0 goes back to the address state, the configuration's
; own value arms the class's endpoints; only an addressed device takes it.
ch9@set_configuration
        usb@bank3
        btfss USWSTAT,1
        goto ep0@stall
        usb@bank2
        movf SETUP@VALUE,w
        btfsc STATUS,Z
        goto ch9@unconfigure
        desc@at Config@Desc + 5
        call desc@byte                  ; bConfigurationValue
        xorwf SETUP@VALUE,w
        btfss STATUS,Z
        goto ep0@stall
        movf SETUP@VALUE,w
        movwf _USB_CURR_CONFIG
        clrf _USB_INTERFACE
        call Config@Class
        movlw CONFIG#STATE
        call us@state
        goto ep0@zlp
ch9@unconfigure
        clrf _USB_CURR_CONFIG
        usb@bank3
        clrf UEP1
        clrf UEP2
        call us@endpoints
        movlw ADDRESS#STATE
        call us@state
        goto ep0@zlp

ch9@get_configuration
        movf _USB_CURR_CONFIG,w
        goto ep0@send1

ch9@get_interface
        usb@bank3
        movf USWSTAT,w
        usb@bank2
        xorlw CONFIG#STATE
        andlw 3
        btfss STATUS,Z
        goto ep0@stall
        movf _USB_INTERFACE,w
        goto ep0@send1

; Alternate setting 0 is the only one.
ch9@set_interface
        usb@bank3
        movf USWSTAT,w
        usb@bank2
        xorlw CONFIG#STATE
        andlw 3
        iorwf SETUP@VALUE,w
        btfss STATUS,Z
        goto ep0@stall
        goto ep0@zlp

; GET_STATUS of the device (self-powered, remote wake-up), an interface (0)
; or an endpoint (halted).
ch9@get_status
        movf SETUP@TYPE,w
        andlw 0x1F
        usb@case 0, ch9@device_status
        usb@case 1, ch9@interface_status
        usb@case 2, ch9@endpoint_status
        goto ep0@stall
ch9@device_status
        movf _USB_STATUS_DEVICE,w
        goto ep0@send2
ch9@interface_status
        movlw 0
        goto ep0@send2
ch9@endpoint_status
        call ch9@uep
        btfsc STATUS,C
        goto ep0@stall
        movf INDF,w
        bcf STATUS,IRP
        andlw 1                         ; EP_STALL: halted
        goto ep0@send2

; FSR (and IRP) at the UEPn of the endpoint in wIndex; carry set when there
; is no such endpoint.
ch9@uep
        movf SETUP@INDEX,w
        andlw 0x0F
        movwf EP0@LOOP
        sublw 2                         ; C clear: above 2
        btfss STATUS,C
        goto ch9@no_ep
        movlw low UEP0
        addwf EP0@LOOP,w
        movwf FSR
        bsf STATUS,IRP
        bcf STATUS,C
        return
ch9@no_ep
        bsf STATUS,C
        return

; SET_FEATURE and CLEAR_FEATURE: remote wake-up of the device (feature 1)
; and the halt of an endpoint (feature 0).
ch9@set_feature
        movlw 0xFF
        goto ch9@feature
ch9@clear_feature
        movlw 0
ch9@feature
        movwf EP0@COUNT                 ; all ones: set
        movf SETUP@TYPE,w
        andlw 0x1F
        usb@case 0, ch9@device_feature
        usb@case 2, ch9@endpoint_feature
        goto ep0@stall
ch9@device_feature
        movf SETUP@VALUE,w
        xorlw 1
        btfss STATUS,Z
        goto ep0@stall
        bcf _USB_STATUS_DEVICE,1
        btfsc EP0@COUNT,0
        bsf _USB_STATUS_DEVICE,1
        goto ep0@zlp
ch9@endpoint_feature
        movf SETUP@VALUE,f
        btfss STATUS,Z
        goto ep0@stall
        call ch9@uep
        btfsc STATUS,C
        goto ep0@stall
        bcf INDF,EP_STALL
        btfsc EP0@COUNT,0
        bsf INDF,EP_STALL
        bcf STATUS,IRP
        goto ep0@zlp

; ------------------------------------------------------ endpoints 1 and 2
GetUSB1
        movwf XFER@BYTE
        movlw low BD1OST
        goto usb@get
GetUSB2
        movwf XFER@BYTE
        movlw low BD2OST
; W = the endpoint's OUT buffer descriptor, XFER@BYTE = the size of the
; program's buffer, FSR (IRP) = the buffer.
usb@get
        call usb@args
        btfss STATUS,C
        goto usb@none
        movf INDF,w                     ; UOWN: the SIE still waits for a packet
        andlw BD#UOWN
        btfss STATUS,Z
        goto usb@none
        incf FSR,f
        movf INDF,w
        andlw 0x0F                      ; the packet's byte count
        movwf XFER@COUNT
        subwf XFER@BYTE,w               ; C: the program's buffer holds it
        btfsc STATUS,C
        goto usb@fits
        movf XFER@BYTE,w                ; no more than the buffer holds
        movwf XFER@COUNT
usb@fits
        incf FSR,f
        movf INDF,w
        movwf _SOURCE_PTR               ; the endpoint's buffer
        movf XFER@COUNT,w
        movwf XFER@LOOP
        btfsc STATUS,Z
        goto usb@rearm
usb@gcopy
        movf _SOURCE_PTR,w
        movwf FSR
        bsf STATUS,IRP
        movf INDF,w
        movwf XFER@BYTE
        call usb@dest
        movf XFER@BYTE,w
        movwf INDF
        incf _SOURCE_PTR,f
        incf _DEST_PTR,f
        decfsz XFER@LOOP,f
        goto usb@gcopy
usb@rearm                               ; the buffer back for the next packet
        movf XFER@BD,w
        movwf FSR
        bsf STATUS,IRP
        incf FSR,f
        movlw EP#SIZE
        movwf INDF
        decf FSR,f
usb@toggle                              ; to the SIE with the other data toggle
        movf INDF,w
        andlw BD#DATA1
        xorlw BD#DATA1
        iorlw BD#UOWN | BD#DTS
        movwf INDF
        movf XFER@COUNT,w
        bsf STATUS,C
        goto usb@exit

PutUSB1
        movwf XFER@BYTE
        movlw low BD1IST
        goto usb@put
PutUSB2
        movwf XFER@BYTE
        movlw low BD2IST
; W = the endpoint's IN buffer descriptor, XFER@BYTE = the length, FSR (IRP)
; = the program's buffer.
usb@put
        call usb@args
        btfss STATUS,C
        goto usb@none
        movf INDF,w                     ; UOWN: the last packet is not sent yet
        andlw BD#UOWN
        btfss STATUS,Z
        goto usb@none
        movf XFER@BYTE,w
        movwf XFER@COUNT
        sublw EP#SIZE                   ; C: eight at most
        movlw EP#SIZE
        btfss STATUS,C
        movwf XFER@COUNT
        incf FSR,f
        incf FSR,f
        movf INDF,w
        movwf _SOURCE_PTR               ; (here: the endpoint's buffer)
        movf XFER@COUNT,w
        movwf XFER@LOOP
        btfsc STATUS,Z
        goto usb@send
usb@pcopy
        call usb@dest                   ; the program's byte
        movf INDF,w
        movwf XFER@BYTE
        movf _SOURCE_PTR,w
        movwf FSR
        bsf STATUS,IRP
        movf XFER@BYTE,w
        movwf INDF
        incf _SOURCE_PTR,f
        incf _DEST_PTR,f
        decfsz XFER@LOOP,f
        goto usb@pcopy
usb@send
        movf XFER@BD,w
        movwf FSR
        bsf STATUS,IRP
        incf FSR,f
        movf XFER@COUNT,w
        movwf INDF
        decf FSR,f
        goto usb@toggle

; Keeps the arguments (the buffer descriptor from W, the program's buffer
; from FSR and IRP) and points FSR at the descriptor; bank 2, carry set when
; the device is configured.
usb@args
        usb@bank2
        movwf XFER@BD
        movf FSR,w
        movwf _DEST_PTR
        movf STATUS,w
        andlw 0x80
        movwf XFER@IRP
        movf XFER@BD,w
        movwf FSR
        bsf STATUS,IRP
        usb@bank3
        movf USWSTAT,w
        usb@bank2
        andlw 3
        xorlw CONFIG#STATE
        bcf STATUS,C
        btfsc STATUS,Z
        bsf STATUS,C
        return

; FSR (and IRP) at the program's byte.
usb@dest
        movf _DEST_PTR,w
        movwf FSR
        bcf STATUS,IRP
        btfsc XFER@IRP,7
        bsf STATUS,IRP
        return

usb@none
        movlw 0
        bcf STATUS,C
usb@exit
        bcf STATUS,IRP
        bcf STATUS,RP0
        bcf STATUS,RP1
        return
