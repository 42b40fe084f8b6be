; DESCRIPT.ASM - the default descriptors of the USB firmware: a low-speed HID
; device with one configuration, one interface and interrupt endpoint 1 in
; and out (eight bytes, every 10 ms), whose reports are eight bytes of
; vendor-defined data. A program names it with
;     DECLARE USB_DESCRIPTOR "DESCRIPT.ASM"
; Copy it under another name into INC/USB to make a device of your own: give
; it your vendor and product IDs and names, keep the labels.
;
; Every byte is a retlw (dt) of the table Descriptors@USB. The labels the
; firmware reads: Device@Desc, Config@Desc (the configuration and everything
; in it up to Config@End), Hid@Desc, Report@Desc .. Report@End, and
; String@Desc (STRING#COUNT strings, one after the other; string 0 lists the
; languages).

STRING#COUNT    equ 3

Descriptors@USB
Device@Desc
        dt 18, DEVICE#DESC              ; bLength, bDescriptorType
        dt 0x10, 0x01                   ; bcdUSB: 1.10
        dt 0, 0, 0                      ; class, subclass, protocol: the interface's
        dt EP#SIZE                      ; bMaxPacketSize0
        dt 0x09, 0x12                   ; idVendor 1209h (a test ID: use your own)
        dt 0x01, 0x00                   ; idProduct 0001h
        dt 0x00, 0x01                   ; bcdDevice: 1.00
        dt 1, 2, 0                      ; iManufacturer, iProduct, iSerialNumber
        dt 1                            ; bNumConfigurations

Config@Desc
        dt 9, CONFIG#DESC
        dt low (Config@End - Config@Desc), high (Config@End - Config@Desc)
        dt 1                            ; bNumInterfaces
        dt 1                            ; bConfigurationValue
        dt 0                            ; iConfiguration
        dt 0x80                         ; bmAttributes: powered from the bus
        dt 50                           ; bMaxPower: 100 mA
        ; interface 0: HID, two endpoints, no boot protocol
        dt 9, 4, 0, 0, 2, 3, 0, 0, 0
Hid@Desc
        dt 9, HID#DESC, 0x10, 0x01      ; bcdHID: 1.10
        dt 0, 1                         ; country, one class descriptor:
        dt REPORT#DESC, low (Report@End - Report@Desc), high (Report@End - Report@Desc)
        ; endpoint 1 in and out: interrupt, eight bytes, every 10 ms
        dt 7, 5, 0x81, 3, EP#SIZE, 0, 10
        dt 7, 5, 0x01, 3, EP#SIZE, 0, 10
Config@End

Report@Desc
        dt 0x06, 0x00, 0xFF             ; Usage Page (vendor defined, FF00h)
        dt 0x09, 0x01                   ; Usage (1)
        dt 0xA1, 0x01                   ; Collection (Application)
        dt 0x15, 0x00                   ;   Logical Minimum (0)
        dt 0x26, 0xFF, 0x00             ;   Logical Maximum (255)
        dt 0x75, 0x08                   ;   Report Size (8 bits)
        dt 0x95, EP#SIZE                ;   Report Count (8)
        dt 0x09, 0x01                   ;   Usage (1)
        dt 0x81, 0x02                   ;   Input (Data, Variable, Absolute)
        dt 0x09, 0x01                   ;   Usage (1)
        dt 0x91, 0x02                   ;   Output (Data, Variable, Absolute)
        dt 0xC0                         ; End Collection
Report@End

String@Desc
        dt 4, STRING#DESC, 0x09, 0x04   ; 0: the language, English (US)
        dt 14, STRING#DESC              ; 1: the manufacturer
        dt 't', 0, 'a', 0, 'v', 0, 'r', 0, 'i', 0, 'n', 0
        dt 30, STRING#DESC              ; 2: the product
        dt 'U', 0, 'S', 0, 'B', 0, ' ', 0, 'H', 0, 'I', 0, 'D', 0, ' ', 0
        dt 'd', 0, 'e', 0, 'v', 0, 'i', 0, 'c', 0, 'e', 0

        if Config@End - Config@Desc > 255
        error "The configuration's descriptors must total less than 256 bytes"
        endif
