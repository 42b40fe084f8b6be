; HIDCLASS.ASM - the HID class for the USB firmware: one interface whose
; reports travel on interrupt endpoint 1, in (to the host) and out (from it),
; eight bytes each. The descriptor file gives Hid@Desc (the HID descriptor,
; inside the configuration) and the report descriptor Report@Desc ..
; Report@End.

; HID class requests (bRequest).
GET_REPORT#REQ          equ 1
GET_IDLE#REQ            equ 2
GET_PROTOCOL#REQ        equ 3
SET_REPORT#REQ          equ 9
SET_IDLE#REQ            equ 10
SET_PROTOCOL#REQ        equ 11

; HID descriptor types.
HID#DESC                equ 0x21
REPORT#DESC             equ 0x22

#define HID@IDLE        _USB_INTERFACE#1    ; the idle rate SET_IDLE gave
#define HID@PROTOCOL    _USB_INTERFACE#2    ; 0 boot, 1 report protocol

; The host configured the device: endpoint 1 both ways. Bank 2 in and out.
Config@Class
        usb@bank3
        movlw EP#IN_OUT
        movwf UEP1
        movlw EP1#OUT_BUF
        movwf BD1OAL
        movlw EP#SIZE
        movwf BD1OBC
        movlw BD#UOWN | BD#DTS          ; waits for the host's first packet, DATA0
        movwf BD1OST
        movlw EP1#IN_BUF
        movwf BD1IAL
        movlw BD#DATA1                  ; held here: the first packet out is DATA0
        movwf BD1IST
        usb@bank2
        clrf HID@IDLE
        movlw 1
        movwf HID@PROTOCOL
        return

; The class requests. GET_REPORT and SET_REPORT are refused: the reports
; travel on endpoint 1 (USBIN and USBOUT).
Class@USB
        movf SETUP@REQUEST,w
        usb@case SET_IDLE#REQ, hid@set_idle
        usb@case GET_IDLE#REQ, hid@get_idle
        usb@case SET_PROTOCOL#REQ, hid@set_protocol
        usb@case GET_PROTOCOL#REQ, hid@get_protocol
        goto ep0@stall
hid@set_idle
        movf SETUP@VALUEH,w
        movwf HID@IDLE
        goto ep0@zlp
hid@get_idle
        movf HID@IDLE,w
        goto ep0@send1
hid@set_protocol
        movf SETUP@VALUE,w
        movwf HID@PROTOCOL
        goto ep0@zlp
hid@get_protocol
        movf HID@PROTOCOL,w
        goto ep0@send1

; GET_DESCRIPTOR of the HID and report descriptors.
ClassDesc@USB
        movf SETUP@VALUEH,w
        usb@case HID#DESC, hid@hid
        usb@case REPORT#DESC, hid@report
        goto ep0@stall
hid@hid
        desc@at Hid@Desc
        call desc@byte                  ; bLength
        movwf EP0@LOOP
        desc@at Hid@Desc
        movf EP0@LOOP,w
        goto ep0@reply
hid@report
        desc@at Report@Desc
        movlw Report@End - Report@Desc
        goto ep0@reply
