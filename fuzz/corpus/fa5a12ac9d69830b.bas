c0  	
