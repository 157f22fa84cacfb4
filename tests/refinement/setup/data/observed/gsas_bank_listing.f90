! Expected listing of the BANK line of gsas_std_cw.gsa as the GSAS reader reports it.
! Regenerate in this directory: gfortran gsas_bank_listing.f90 -o /tmp/gsas_bank_listing && /tmp/gsas_bank_listing
program gsas_bank_listing
  implicit none
  integer :: o
  character(len=8) :: bintyp = 'CONST', dattyp = 'STD'
  open(newunit=o, file='gsas_bank_listing.txt', status='replace')
  write(o,'(a,i2)') ' => Number of items read in BANK line: ', 9
  write(o,'(a,3i5)') ' -> IBANK,NCHAN,NREC: ', 1, 23, 3
  write(o,'(a,a)') ' -> BINTYP          : ', bintyp
  write(o,'(a,4f14.3)') ' -> COEFFS          : ', 1000.0, 2.0, 0.0, 0.0
  write(o,'(a,a)') ' -> DATTYP          : ', dattyp
  close(o)
end program gsas_bank_listing
