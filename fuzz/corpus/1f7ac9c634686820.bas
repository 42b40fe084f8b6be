= MACRO @ L3:+
