E 9L: 
"A":ORG +" ,
FILE_REF WEND L3:+L3:+
WEND : 
"A": 
1S '#IF 
