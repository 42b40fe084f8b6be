	 X 
@ S UNTIL
