#IF CASE = 
" 

L4:- ,
9L: 	 12F509 "L3:+ 
9L: 
